// Compression of a whole file into one zlib stream.
#pragma once

#include <QString>

namespace vermilo {

// Reads `source` whole and writes it to `target` as one zlib stream (deflate, 15-bit window,
// memory level 8, default strategy) at `level` (0 to 9). Returns false when reading,
// compressing or writing fails; a failed run leaves no `target` behind.
bool kompresuj_plik(const QString& source, const QString& target, int level);

} // namespace vermilo
