// Printing the HTML page of a list: laid out by Qt, onto any paged device.
#pragma once

#include <QString>

class QPagedPaintDevice;

namespace vermilo {

// Lays the page out to the device's page size and prints all its pages.
void printHtmlPage(const QString& html, QPagedPaintDevice& device);

} // namespace vermilo
