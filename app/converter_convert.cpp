// Converter: converting one file, with the conversion window.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/converter.h"
#include "app/dialogs.h"
#include "app/text_bookmarks.h"
#include "docreader/document_reader.h"
#include "encodings/lang_groups.h"
#include "engine/bookmarks.h"
#include "engine/conversion.h"
#include "engine/db_name.h"
#include "engine/errors.h"
#include "engine/sampling.h"
#include "engine/source_sample.h"
#include "platform/charset.h"
#include "platform/localization.h"
#include "platform/path_utils.h"
#include "prefs/prefs.h"
#include "toolkit/file_name_text.h"
#include "toolkit/safe_output.h"

namespace {

// The whole text file `doc0` decoded by `table` from its source encoding;
// nothing when it is larger than `maxBytes`, cannot be read or does not decode.
std::optional<std::u16string> decodedText(FILE* doc0, const ConversionTable& table, off_t maxBytes) {
  if (doc0 == nullptr || fseeko(doc0, 0, SEEK_END) != 0) return std::nullopt;
  const off_t size = ftello(doc0);
  if (size < 0 || size > maxBytes || fseeko(doc0, 0, SEEK_SET) != 0) return std::nullopt;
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

// The whole text of the open source `doc0` in `enc0`, for telling which
// encodings hold it; empty when it cannot be read.
std::u16string sourceText(FILE* doc0, VLXType type0, VLXEnc enc0, SourceSample& sample) {
  ConversionTable decoder;
  if (doc0 == nullptr || !decoder.setEncodingsSource(enc0, VLXEncUTF16)) return {};
  std::u16string text;
  if (type0 == VLXTypeDatabase) {
    if (pdbDocConvert(doc0, &sample.dbHeader, &sample.docHeader, nullptr, &text, VLXTypeText, &decoder) != 0)
      return {};
    return text;
  }
  return decodedText(doc0, decoder, off_t{UINT32_MAX}).value_or(std::u16string());
}

}  // namespace

bool Converter::acceptLoss(const std::string& source, VLXType type1, VLXEnc enc1, const std::u16string& text) {
  const vlx::EncodingLoss& loss = convTable->losses();
  std::u16string shown;
  for (size_t i = 0; i < loss.characters.size(); ++i) {
    const bool trail = loss.characters[i] >= 0xDC00 && loss.characters[i] <= 0xDFFF;
    if (!shown.empty() && !trail) shown += u" ";
    shown += loss.characters[i];
  }
  std::u16string message = vlx::formatMessage(
      vlx::localizedString("%@ characters would become \"?\"."), {vlx::utf8ToUtf16(std::to_string(loss.count))});
  if (!shown.empty())
    message += u" " + vlx::formatMessage(vlx::localizedString("Among them: %@"), {shown});
  const std::vector<VLXEnc> holding =
      VLXEncsHoldingText(text, type1 == VLXTypeDatabase ? VLXPlatformPalm : VLXPlatformComputer, 3);
  if (!holding.empty()) {
    std::u16string names;
    for (VLXEnc enc : holding) names += (names.empty() ? u"" : u", ") + VLXEncName(enc);
    message += u"\n" + vlx::formatMessage(holding.size() == 1 ? vlx::localizedString("%@ holds every character.")
                                                               : vlx::localizedString("%@ hold every character."),
                                           {names});
  }
  // Converting anyway is the other button, not the alternate one, so that
  // Escape, like Enter, keeps the file unconverted.
  const std::u16string convertAnyway = vlx::localizedString("Convert Anyway");
  const int answer = vlx::platformBackend().runFileAlertPanel(
      source, vlx::formatMessage(vlx::localizedString("Some characters of %@ cannot be written in %@."),
                         {vlx::fileNameText(vlx::lastPathComponent(source)), VLXEncName(enc1)}),
      message, vlx::localizedString("Don't Convert"), nullptr, &convertAnyway);
  return answer == -1;
}

bool Converter::convertFile(const char* file0, VLXType type0, char* file1, VLXType type1, VLXEnc enc1,
                            const std::string& filename) {
  SourceSample sample;
  VLXEnc enc0 = prefs->sourceEncForType(type0);
  const std::string file1str = file1;
  toText->setStringValue(vlx::fileNameText(vlx::lastPathComponent(file1str)));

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
  const uint64_t filesize = environment_.workspace->fileSize(file0);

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
      enc0 = docGuessEncoding(guesser.get(), sample.docSampleBuffer, sample.docSampleLength,
                              type0 == VLXTypeDatabase ? &sample.docHeader : nullptr,
                              sample.charsReadForSample, filesize, &probIndex);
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
        vlx::platformBackend().runFileAlertPanel(
            filename, vlx::localizedString("File doesn't need to be converted."),
            vlx::formatMessage(vlx::localizedString("File %@ is already in the %@ encoding."),
                               {vlx::fileNameText(file1str), VLXEncName(enc1)}),
            vlx::localizedString("OK"), nullptr, nullptr);
        return true;
      }
    }
  }

  fromEncText->setStringValue(VLXEncName(enc0));
  toEncText->setStringValue(VLXEncName(enc1));

  // The file an error is about: the source, unless the output fails.
  std::string errFile = filename;
  std::unique_ptr<SafeOutput> output;
  if (err == 0) {
    // A folder at the output's name, among others, makes it fail here.
    output = SafeOutput::create(file1str);
    if (!output) {
      err = VLXErrOpen;
      errFile = file1str;
    }
  }
  if (err == 0 && !convTable) {
    convTable = std::make_unique<ConversionTable>();
  }
  if (err == 0 && !convTable->setEncodingsSource(enc0, enc1)) err = VLXErrConvert;
  if (err == 0) convTable->resetLosses();
  if (err == 0) {
    if (type0 == VLXTypeDatabase) {
      err = pdbDocConvert(doc0, &sample.dbHeader, &sample.docHeader, output->stream(), nullptr, type1,
                          convTable.get());
    } else {
      char dbName[vlx::kDbNameSize];
      vlx::makeDbName(
          filename,
          [enc1](std::u16string_view name) { return vlx::encodeString(VLXEncToNSStringEncoding(enc1), name, true); },
          dbName);
      // A text file's lines that match the bookmark pattern become bookmarks.
      std::optional<std::u16string> plainText;
      const std::string pattern = prefs->bookmarkPattern();
      if (type0 == VLXTypeText && type1 == VLXTypeDatabase && !pattern.empty()) {
        // Texts over 256 MB keep no bookmarks rather than hold the memory.
        plainText = decodedText(doc0, *convTable, off_t{256} << 20);
        if (plainText) bookmarks = textBookmarks(*plainText, pattern);
        if (!bookmarks.empty()) fileText = &*plainText;
      }
      if (fileText != nullptr && type1 == VLXTypeDatabase && !bookmarks.empty())
        err = txtDocConvertWithBookmarks(*fileText, bookmarks, dbName, output->stream(), convTable.get(),
                                         prefs->doCompress(), session, convertProgress, prefs->doCompressSmallest());
      else
        err = txtDocConvert(doc0, fileText, dbName, output->stream(), type1, convTable.get(), prefs->doCompress(),
                            session, convertProgress, prefs->doCompressSmallest());
    }
  }
  // A write that fails is the output's failure.
  if (err == VLXErrWrite) errFile = file1str;
  // Characters the target encoding cannot hold became "?": nothing takes the
  // file's place unless the user agrees.
  bool refused = false;
  if (err == 0 && convTable->losses().count > 0 && !allowLoss) {
    std::u16string text = fileText != nullptr ? *fileText : sourceText(doc0, type0, enc0, sample);
    refused = !acceptLoss(filename, type1, enc1, text);
  }
  if (output) {
    if (err == 0 && !refused) {
      if (!output->commit()) {
        // A folder put at the output's name meanwhile cannot be replaced,
        // and a name the file system cannot hold cannot be given: that is
        // no write error but an output that cannot be made.
        err = errno == EISDIR || errno == ENOTEMPTY || errno == ENAMETOOLONG ? VLXErrOpen : VLXErrWrite;
        errFile = file1str;
      }
    } else {
      output->discard();
    }
  }
  docClose(doc0);
  endSession();

  if (refused) return false;
  if (err == 0) {
    if (type1 == VLXTypeDatabase && prefs->doOpenInHSM())
      environment_.workspace->openFile(file1str, "HotSync Manager", true);
    if (onConverted) onConverted(filename, file1str);
    return true;
  }
  vlx::AlertFileScope about(errFile);
  VLXErrRunAlertPanel(err);
  return false;
}
