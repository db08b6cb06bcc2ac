#include "app/output_name.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kMaxPathLength = kPathBufferSize - 1;

// Cuts the end of the part of the name in `path` (starting at `nameIdx`)
// before `stemEnd`, where the suffix starts, so that the name is at most
// `maxNameLength` bytes. A character of several UTF-8 bytes goes whole.
// False (the path unchanged) when that part is too short to give way.
bool fitNameLength(char* path, size_t nameIdx, size_t stemEnd, size_t maxNameLength) {
  const size_t endIdx = std::strlen(path);
  const size_t nameLen = endIdx - nameIdx;
  if (nameLen <= maxNameLength) return true;
  const size_t excess = nameLen - maxNameLength;
  if (stemEnd < nameIdx + excess + 1) return false;
  size_t cutFrom = stemEnd - excess;
  // Step back over continuation bytes (10xxxxxx) to the character's first
  // byte; a UTF-8 character has at most three of them.
  for (int i = 0; i < 3 && cutFrom > nameIdx && (static_cast<unsigned char>(path[cutFrom]) & 0xC0) == 0x80; ++i)
    --cutFrom;
  if (cutFrom <= nameIdx) return false;
  std::memmove(path + cutFrom, path + stemEnd, endIdx - stemEnd + 1);
  return true;
}

}  // namespace

const char* encodingSuffix(VLXEnc enc) {
  static char buffer[32];
  const int written = std::snprintf(buffer, sizeof buffer, " (%s)", VLXEncShortNameCString(enc));
  if (written < 0 || static_cast<size_t>(written) >= sizeof buffer) return " (?)";
  return buffer;
}

size_t encodingSuffixLen(const char* suffix) {
  if (suffix[0] == '\0' || suffix[1] == '\0') return 0;
  const VLXEnc e = VLXEncFromShortNameCString(suffix + 2, 1);
  if (e == 0) return 0;
  const size_t m = std::strlen(VLXEncShortNameCString(e));
  // The prefix match guarantees the m bytes after "(" exist.
  return suffix[m + 2] == ')' ? m + 3 : 0;
}

char* filenameByAppending(char* filename, VLXEnc encForSuffix, const char* extension, size_t maxNameLength) {
  size_t endIdx = strnlen(filename, kPathBufferSize);
  if (endIdx > kMaxPathLength) return nullptr;

  const char* lastSlash = nullptr;
  const char* lastDot = nullptr;
  const char* lastParen = nullptr;
  for (const char* p = filename; *p; ++p) {
    if (*p == '/') lastSlash = p;
    else if (*p == '.') lastDot = p;
    else if (*p == '(') lastParen = p;
  }
  const size_t nameIdx = lastSlash ? static_cast<size_t>(lastSlash - filename) + 1 : 0;
  // A dot that is the name's first character, or one in a folder's name,
  // starts no extension.
  const bool hasExtension = lastDot && static_cast<size_t>(lastDot - filename) > nameIdx;
  size_t extIdx = hasExtension ? static_cast<size_t>(lastDot - filename) : endIdx;

  // The suffix is copied: encodingSuffixLen below may format other names.
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%s", encodingSuffix(encForSuffix));
  const size_t sufLen = std::strlen(suffix);
  const size_t extLen = std::strlen(extension);

  // Work on a copy so that a refusal leaves the caller's path as it was.
  char path[kPathBufferSize];
  std::memcpy(path, filename, endIdx + 1);

  if (lastParen && lastParen > filename) {
    const size_t sufIdx = static_cast<size_t>(lastParen - filename) - 1;
    if (sufIdx > nameIdx && path[sufIdx] == ' ') {
      const size_t oldSufLen = encodingSuffixLen(path + sufIdx);
      if (oldSufLen > 0 && sufIdx + oldSufLen == extIdx) {
        std::memmove(path + sufIdx, path + extIdx, endIdx - extIdx + 1);
        extIdx = sufIdx;
        endIdx -= oldSufLen;
      }
    }
  }

  size_t room = kMaxPathLength - endIdx;
  // How much longer the path gets by the new extension (negative: shorter).
  const long extLenDelta = hasExtension ? static_cast<long>(extLen) - static_cast<long>(endIdx - extIdx - 1)
                                        : static_cast<long>(extLen) + 1;
  if (extLenDelta <= static_cast<long>(room)) {
    path[extIdx] = '.';
    std::memcpy(path + extIdx + 1, extension, extLen);
    endIdx = static_cast<size_t>(static_cast<long>(endIdx) + extLenDelta);
    path[endIdx] = '\0';
    room = kMaxPathLength - endIdx;
  } else {
    // Cut the end of the name so that "." and the extension end at byte 1023.
    const size_t cut = static_cast<size_t>(extLenDelta) - room;
    if (cut > extIdx || extIdx - cut <= nameIdx) return nullptr;
    extIdx -= cut;
    path[extIdx] = '.';
    std::memcpy(path + extIdx + 1, extension, extLen);
    endIdx = kMaxPathLength;
    path[endIdx] = '\0';
    room = 0;
  }

  size_t stemEnd;  // where the suffix starts
  if (sufLen <= room) {
    std::memmove(path + extIdx + sufLen, path + extIdx, endIdx - extIdx + 1);
    std::memcpy(path + extIdx, suffix, sufLen);
    stemEnd = extIdx;
  } else {
    // The suffix overwrites the end of the name; the path is then 1023 bytes.
    const size_t overlap = sufLen - room;
    if (overlap > extIdx || extIdx - overlap < nameIdx) return nullptr;
    std::memmove(path + extIdx + room, path + extIdx, endIdx - extIdx + 1);
    std::memcpy(path + extIdx - overlap, suffix, sufLen);
    stemEnd = extIdx - overlap;
  }
  // A name longer than one name may be in the file system loses the end of
  // the part before the suffix too; when even that cannot make it fit, the
  // name stays long and the caller tells the user.
  fitNameLength(path, nameIdx, stemEnd, maxNameLength);
  std::memcpy(filename, path, std::strlen(path) + 1);
  return filename;
}
