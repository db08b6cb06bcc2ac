// Converter: converting one file, with the conversion window.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/converter.h"
#include "app/dialogs.h"
#include "app/text_bookmarks.h"
#include "docreader/document_reader.h"
#include "encodings/lang_groups.h"
#include "engine/bookmarks.h"
#include "engine/conversion.h"
#include "engine/errors.h"
#include "engine/source_sample.h"
#include "platform/charset.h"
#include "platform/localization.h"
#include "prefs/prefs.h"
#include "toolkit/path_utils.h"
#include "toolkit/safe_output.h"

namespace {

constexpr size_t kDbNameSize = 32;

// The database name for a text source: its file name without the extension,
// at most 31 characters, encoded (lossily) in the target encoding and cut to
// 31 bytes.
void makeDbName(const std::string& filename, VLXEnc enc1, char (&dbName)[kDbNameSize]) {
  std::u16string name = vlx::utf8ToUtf16(vlx::lastPathComponent(filename));
  const size_t dot = name.find_last_of(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  if (name.size() > kDbNameSize - 1) name.resize(kDbNameSize - 1);
  std::optional<std::string> encoded = vlx::encodeString(VLXEncToNSStringEncoding(enc1), name, true);
  const size_t n = encoded ? std::min(encoded->size(), kDbNameSize - 1) : 0;
  if (n) std::memcpy(dbName, encoded->data(), n);
  dbName[n] = '\0';
}

// The text of the text file `doc0` decoded by `table` from its encoding, for
// placing bookmarks; nothing when it is too large or does not decode.
std::optional<std::u16string> decodedText(FILE* doc0, const ConversionTable& table) {
  constexpr off_t kMaxBytes = off_t{256} << 20;
  if (doc0 == nullptr || fseeko(doc0, 0, SEEK_END) != 0) return std::nullopt;
  const off_t size = ftello(doc0);
  if (size < 0 || size > kMaxBytes || fseeko(doc0, 0, SEEK_SET) != 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (std::fread(bytes.data(), 1, bytes.size(), doc0) != bytes.size()) return std::nullopt;
  return table.stringWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Sources of types 1 and 2 must be regular files: a device or a FIFO would
// be read without end or hang, a folder cannot be read at all.
bool isRegularFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool Converter::convertFile(const char* file0, VLXType type0, char* file1, VLXType type1, VLXEnc enc1,
                            const std::string& filename) {
  SourceSample sample;
  VLXEnc enc0 = prefs->sourceEncForType(type0);
  const std::string file1str = file1;
  toText->setStringValue(vlx::utf8ToUtf16(vlx::lastPathComponent(file1str)));

  convertProgress->setIndeterminate(true);
  vlx::ModalSession* session = app().beginModalSessionForWindow(*convertWin);
  vlx::runModalSession(session);
  // Ends the window's session; every path out of the conversion goes here.
  auto endSession = [&] {
    app().endModalSession(session);
    convertWin->close();
  };

  int err = 0;
  std::u16string documentText;
  const std::u16string* fileText = nullptr;
  // A document's chapters become the new database's bookmarks.
  std::vector<DocBookmark> bookmarks;
  if (type0 == VLXTypeOtherText) {
    std::vector<vlx::DocumentHeading> headings;
    err = vlx::readTextDocument(filename, documentText, &headings);
    for (vlx::DocumentHeading& heading : vlx::bookmarkHeadings(headings))
      bookmarks.push_back({heading.offset, std::move(heading.title)});
    if (err == 0) fileText = &documentText;
    vlx::runModalSession(session);
  }

  guesser = EncGuesser::initWithLangGroup(prefs->langGroup(),
                                          type0 == VLXTypeDatabase ? VLXPlatformPalm : VLXPlatformComputer);
  vlx::runModalSession(session);
  const uint64_t filesize = services_.workspace->fileSize(file0);

  FILE* doc0 = nullptr;
  if (type0 == VLXTypeDatabase || type0 == VLXTypeText) {
    doc0 = isRegularFile(file0) ? docOpenR(file0) : nullptr;
    if (!doc0) err = VLXErrOpen;
    if (doc0 && type0 == VLXTypeDatabase) err = docHeaders(doc0, &sample.dbHeader, &sample.docHeader);
  }

  if (enc0 == 0) {
    if (err == 0 && (type0 == VLXTypeDatabase || type0 == VLXTypeText)) err = readSample(doc0, type0, sample);
    if (err != 0 || type0 == VLXTypeOtherText || !guesser) {
      enc0 = VLXEncFiltered;
    } else {
      int32_t probIndex = 0;
      enc0 = guessEncoding(*guesser, sample, type0, filesize, &probIndex);
      if (probIndex < prefs->askNotSureValue()) {
        if (enc0 == VLXEncCannotGuess) {
          const VLXLangGroup g = prefs->langGroup();
          enc0 = VLXLangGroupEnc(g, VLXPlatformPalm, VLXLangGroupEncBasicIdx(g));
        }
        const VLXEnc answer = dialogs->askForEncodingOfFile(file0, type0, enc0, probIndex);
        if (answer == 0) {
          docClose(doc0);
          endSession();
          return false;
        }
        enc0 = answer;
      }
      if (type0 == type1 && enc0 == enc1) {
        docClose(doc0);
        endSession();
        vlx::platformBackend().runAlertPanel(
            vlx::localizedString("File doesn't need to be converted."),
            vlx::formatMessage(vlx::localizedString("File %@ is already in the %@ encoding."),
                               {vlx::utf8ToUtf16(file1str), VLXEncName(enc1)}),
            vlx::localizedString("OK"), nullptr, nullptr);
        return true;
      }
    }
  }

  fromEncText->setStringValue(VLXEncName(enc0));
  toEncText->setStringValue(VLXEncName(enc1));

  std::unique_ptr<SafeOutput> output;
  if (err == 0) {
    output = SafeOutput::create(file1str);
    if (!output) err = VLXErrOpen;
  }
  if (err == 0 && !convTable) {
    convTable = std::make_unique<ConversionTable>();
  }
  if (err == 0 && !convTable->setEncodingsSource(enc0, enc1)) err = VLXErrConvert;
  if (err == 0) {
    if (type0 == VLXTypeDatabase) {
      err = pdbDocConvert(doc0, &sample.dbHeader, &sample.docHeader, output->stream(), nullptr, type1,
                          convTable.get());
    } else {
      char dbName[kDbNameSize];
      makeDbName(filename, enc1, dbName);
      // A text file's lines that match the bookmark pattern become bookmarks.
      std::optional<std::u16string> plainText;
      const std::string pattern = prefs->bookmarkPattern();
      if (type0 == VLXTypeText && type1 == VLXTypeDatabase && !pattern.empty()) {
        plainText = decodedText(doc0, *convTable);
        if (plainText) bookmarks = textBookmarks(*plainText, pattern);
        if (!bookmarks.empty()) fileText = &*plainText;
      }
      if (fileText != nullptr && type1 == VLXTypeDatabase && !bookmarks.empty())
        err = txtDocConvertWithBookmarks(*fileText, bookmarks, dbName, output->stream(), convTable.get(),
                                         prefs->doCompress(), session, convertProgress);
      else
        err = txtDocConvert(doc0, fileText, dbName, output->stream(), type1, convTable.get(), prefs->doCompress(),
                            session, convertProgress);
    }
  }
  if (output) {
    if (err == 0) {
      if (!output->commit()) err = VLXErrWrite;
    } else {
      output->discard();
    }
  }
  docClose(doc0);
  endSession();

  if (err == 0) {
    if (type1 == VLXTypeDatabase && prefs->doOpenInHSM())
      services_.workspace->openFile(file1str, "HotSync Manager", true);
    if (onConverted) onConverted(filename, file1str);
    return true;
  }
  VLXErrRunAlertPanel(err);
  return false;
}
