/*
 * Reads the source whole, compresses it in one deflate call into a buffer sized by deflateBound,
 * trims the buffer to the bytes produced, and writes it through QSaveFile so that the target
 * appears only when the write commits.
 */
#include "backup/file_compression.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

#include <limits>

namespace vermilo {

bool kompresuj_plik(const QString& source, const QString& target, int level) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  const QByteArray data = in.readAll();
  if (in.error() != QFileDevice::NoError)
    return false;
  in.close();

  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // One call feeds the whole input, so its length must fit avail_in (uInt) and the bound must fit
  // a QByteArray size.
  const uLong bound = deflateBound(&stream, uLong(data.size()));
  if (bound > uLong(std::numeric_limits<qsizetype>::max()) ||
      data.size() > qsizetype(std::numeric_limits<uInt>::max())) {
    deflateEnd(&stream);
    return false;
  }
  QByteArray packed(qsizetype(bound), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = uInt(packed.size());
  // The output room is at least deflateBound, so a single Z_FINISH call must reach Z_STREAM_END;
  // anything else is failure.
  const int rc = deflate(&stream, Z_FINISH);
  const qsizetype written = qsizetype(stream.total_out);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END)
    return false;
  packed.truncate(written);

  // Written aside and renamed at the end: a failed write never leaves half a stream.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  // A short write is cancelled, so the target file is never replaced.
  if (out.write(packed) != packed.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

} // namespace vermilo
