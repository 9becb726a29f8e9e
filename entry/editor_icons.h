// The editor's pictures: one per time of day, and the result field's clear and save buttons.
#pragma once

#include <QIcon>

namespace vermilo::editor_icons {

// The icon of a time-of-day code 0..7 of the drop-down.
QIcon timeOfDay(int code);
// The result field's left button (empty the field) and right button (save).
QIcon clearField();
QIcon saveResult();

} // namespace vermilo::editor_icons
