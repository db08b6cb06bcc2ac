// Opening, checking and closing database files.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/doc_format.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"

namespace {

// Opens without waiting: a FIFO opened for reading would otherwise wait for a
// writer, and one opened for writing for a reader (it then fails instead).
// Once open, the descriptor blocks again so that reads and writes are whole.
FILE* openStream(const char* path, int flags, const char* mode) {
  if (path == nullptr) return nullptr;
  int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* stream = ::fdopen(fd, mode);
  if (stream == nullptr) ::close(fd);
  return stream;
}

}  // namespace

FILE* docOpenR(const char* path) { return openStream(path, O_RDONLY, "rb"); }

FILE* docOpenW(const char* path) { return openStream(path, O_WRONLY | O_CREAT | O_TRUNC, "wb"); }

int docClose(FILE* doc) { return doc ? std::fclose(doc) : 0; }

long fileLen(FILE* doc) {
  off_t here = ftello(doc);
  if (here < 0) return -1;
  fseeko(doc, 0, SEEK_END);
  off_t length = ftello(doc);
  fseeko(doc, here, SEEK_SET);
  return length < 0 ? -1 : static_cast<long>(length);
}

int docHeaders(FILE* doc, DatabaseHdrType* dbHeader, DocHeaderType* docHeader) {
  if (std::fseek(doc, 0, SEEK_SET) != 0) return VLXErrRead;

  uint8_t image[kDatabaseHdrSize];
  // Too short to hold a header at all: not a database, rather than a read error.
  if (std::fread(image, 1, kDatabaseHdrSize, doc) != kDatabaseHdrSize) return VLXErrNotDoc;
  vlx::decodeDatabaseHdr(image, dbHeader);
  if (std::memcmp(dbHeader->type, "TEXt", 4) != 0 || std::memcmp(dbHeader->creator, "REAd", 4) != 0)
    return VLXErrNotDoc;
  if (dbHeader->recordList.numRecords == 0) return VLXErrDamaged;
  if (dbHeader->recordList.nextRecordListID != 0) return VLXErrNotConforming;

  RecordIndexType record0;
  if (!vlx::readRecordIndexes(doc, &record0, 1)) return VLXErrRead;
  if (fseeko(doc, static_cast<off_t>(record0.offset), SEEK_SET) != 0) return VLXErrRead;

  uint8_t docImage[kDocHeaderSize];
  if (std::fread(docImage, 1, kDocHeaderSize, doc) != kDocHeaderSize) return VLXErrRead;
  vlx::decodeDocHeader(docImage, docHeader);
  return 0;
}
