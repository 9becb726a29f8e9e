// The pictures of the export dialog's choices, drawn at run time.
#pragma once

#include <QPixmap>
#include <QString>

namespace vermilo::export_pictures {

// A printer, for the print choice.
QPixmap printer(int size);
// A sheet with a corner turned down and a disk, for the save choice.
QPixmap save(int size);
// A sheet with a coloured band naming the format ("HTML", "XML", "TXT", "DOC", "XLS").
QPixmap format(const QString& code, int size);

} // namespace vermilo::export_pictures
