// The ambulatory glucose profile's three pictures, painted from its figures: the time in the
// five bands as one stacked bar, the profile by time of day, and the daily profiles, a week a
// row. Each paints into any device (a window, an image, a PDF) or comes as an image.
#pragma once

#include "analysis/agp_figures.h"

#include <QChar>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace vermilo {

// Where the glucose scale of the profile and the daily panels ends; readings above it are drawn
// at its top.
constexpr int kAgpScaleTopMgdl = 350;

// The group's name as a page names it: "standardowa (cukrzyca typu 1 i 2)" and the like.
QString agpGroupName(AgpGroup group);
// The band's name, "Bardzo wysokie", and its limits for the group, "> 250 mg/dl".
QString agpBandName(ConsensusBand band);
QString agpBandLimits(ConsensusBand band, AgpGroup group);
// The target range's limits of the group: 70 and 180 mg/dl, for pregnancy 63 and 140.
int agpRangeLow(AgpGroup group);
int agpRangeHigh(AgpGroup group);
// `value` rounded to `decimals` (half away from zero) with the given decimal separator.
QString agpNumber(double value, int decimals, QChar decimalSeparator);

// The painters draw within `area` on a white background, in DejaVu Sans.
//
// The time in bands: a vertical bar of the five bands, very high at the top, each labelled
// beside it with its name, limits and share (to 0.1 %). A band with any time at all keeps a
// sliver of the bar, so that 0.2 % below 54 is never lost to rounding.
void paintAgpTimeInRanges(QPainter& painter, const QRectF& area, const AgpFigures& figures,
                          QChar decimalSeparator);
// The profile by time of day: 5–95 % light, 25–75 % dark, the median as a line, the group's
// range as two green lines, 00:00–24:00 and 0–350 mg/dl. A bin without readings enough leaves a
// gap; the curves join across midnight when both ends have a value.
void paintAgpProfile(QPainter& painter, const QRectF& area, const AgpFigures& figures);
// The panels of `dayCount` days from day `firstDay` of `figures.dailyProfiles` (all from it
// when negative), seven to a row. One real hour is as wide in every panel, so a day of 23 or 25
// hours when the clock changes is a panel narrower or wider than the others. The readings are a
// line broken where they are more than two cadences apart; a lone reading is a dot.
void paintAgpDailyProfiles(QPainter& painter, const QRectF& area, const AgpFigures& figures,
                           int firstDay = 0, int dayCount = -1);
// How many rows of panels `dayCount` days take.
int agpDailyRows(int dayCount);

// The same pictures as images of `size` logical pixels, drawn at `scale` times as many pixels
// for print, the device pixel ratio left at 1.
QImage agpTimeInRangesPicture(const AgpFigures& figures, QSize size, QChar decimalSeparator,
                              qreal scale = 1);
QImage agpProfilePicture(const AgpFigures& figures, QSize size, qreal scale = 1);
QImage agpDailyProfilesPicture(const AgpFigures& figures, QSize size, int firstDay = 0,
                               int dayCount = -1, qreal scale = 1);

} // namespace vermilo
