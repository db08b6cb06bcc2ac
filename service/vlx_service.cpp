#include "service/vlx_service.h"

#include <memory>
#include <optional>

#include "encodings/conversion_table.h"
#include "encodings/enc_guesser.h"
#include "encodings/lang_groups.h"
#include "engine/conversion.h"
#include "engine/db_name.h"
#include "engine/doc_format.h"
#include "engine/sampling.h"
#include "engine/source_sample.h"
#include "platform/localization.h"
#include "service/service_prefs.h"
#include "toolkit/safe_output.h"

namespace {

// The name of the program a new database is handed to for installing it on
// the handheld.
constexpr char kHotSyncManager[] = "HotSync Manager";

void fail(std::u16string* error, const std::u16string& text) {
  if (error) *error = text;
}

// The file names on `pboard` under the type made for "pdb", else under the
// one made for "PDB"; nothing when neither holds any.
std::optional<vlx::DefaultsValue> databaseFilenames(const vlx::Pasteboard& pboard) {
  for (const char* extension : {"pdb", "PDB"})
    if (std::optional<vlx::DefaultsValue> list = pboard.propertyListForType(vlx::filenamePboardType(extension)))
      return list;
  return std::nullopt;
}

// The text of the database at `path` in `langGroup`'s view: its encoding is
// `enc` or, when that is 0, guessed from a sample with `guesser`. Nothing on
// any failure, and nothing when the encoding is to be guessed without a
// guesser (one could not be made): the converter does not guess without one
// either, and a fallback encoding taken instead could give the wrong text.
std::optional<std::u16string> databaseText(const std::string& path, VLXEnc enc, VLXLangGroup langGroup,
                                           EncGuesser* guesser, uint64_t filesize) {
  SourceSample sample;
  FILE* doc = docOpenR(path.c_str());
  bool ok = doc && docHeaders(doc, &sample.dbHeader, &sample.docHeader) == 0;
  if (ok && enc == 0) {
    ok = guesser != nullptr && readSample(doc, VLXTypeDatabase, sample) == 0;
    if (ok) {
      enc = docGuessEncoding(guesser, sample.docSampleBuffer, sample.docSampleLength, &sample.docHeader,
                             sample.charsReadForSample, filesize, nullptr);
      if (enc == VLXEncCannotGuess)
        enc = VLXLangGroupEnc(langGroup, VLXPlatformPalm, VLXLangGroupEncBasicIdx(langGroup));
    }
  }
  // The generic group has no handheld encodings to guess among and no basic
  // one: its text is read in the handheld's own Western encoding, as the
  // converter reads a database whose encoding is not set, rather than not
  // at all.
  if (enc == VLXEncNone) enc = VLXEncWinWestern;
  std::u16string text;
  if (ok) {
    // With no table for the source encoding the engine gives no text: the
    // request then fails rather than hand back an empty string.
    std::unique_ptr<ConversionTable> table = ConversionTable::conversionTableWithEncodingsSource(enc, VLXEncUTF8);
    ok = table && pdbDocConvert(doc, &sample.dbHeader, &sample.docHeader, nullptr, &text, VLXTypeText,
                                table.get()) == 0;
  }
  docClose(doc);
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace

void VLXService::applicationDidFinishLaunching() {
  if (environment_.setServicesProvider) environment_.setServicesProvider(this);
}

void VLXService::convertVellixToString(vlx::Pasteboard& pboard, const std::string&, std::u16string* error) {
  const ServicePrefs prefs;
  const VLXEnc enc = prefs.sourceEncForType(VLXTypeDatabase);
  const std::optional<vlx::DefaultsValue> filenames = databaseFilenames(pboard);
  if (!filenames) return fail(error, vlx::localizedString("Error: Unknown extension."));
  const vlx::DefaultsArray* list = filenames->asArray();
  if (!list || list->size() != 1 || !(*list)[0].isString()) return fail(error, vlx::localizedString("Error: Can't get filename."));
  const std::string path = *(*list)[0].asString();

  const std::unique_ptr<EncGuesser> guesser =
      environment_.makeGuesser ? environment_.makeGuesser(prefs.langGroup(), VLXPlatformPalm)
                               : EncGuesser::initWithLangGroup(prefs.langGroup(), VLXPlatformPalm);
  const std::optional<std::u16string> text =
      databaseText(path, enc, prefs.langGroup(), guesser.get(), environment_.workspace->fileSize(path));
  if (!text) return fail(error, vlx::localizedString("Error: Conversion."));
  pboard.declareTypes({vlx::kStringPboardType});
  pboard.setString(*text, vlx::kStringPboardType);
}

void VLXService::convertStringToVellix(vlx::Pasteboard& pboard, const std::string&, std::u16string* error) {
  const ServicePrefs prefs;
  const std::optional<std::u16string> string = pboard.stringForType(vlx::kStringPboardType);
  if (!string) return fail(error, vlx::localizedString("Error: Pasteboard doesn't contain a string."));

  // A text the database's encoding cannot hold is refused before anything
  // is asked or written: its characters would become "?".
  const VLXEnc target = prefs.targetEncForType(VLXTypeDatabase);
  std::unique_ptr<ConversionTable> table = ConversionTable::conversionTableWithEncodingsSource(VLXEncFiltered, target);
  if (!table || !table->convertString(*string, true)) return fail(error, vlx::localizedString("Error: Conversion."));
  if (table->losses().count > 0)
    return fail(error, vlx::localizedString("Error: The text can't be written in the database's encoding."));

  if (environment_.activateIgnoringOtherApps) environment_.activateIgnoringOtherApps();
  const std::optional<std::string> chosen = environment_.savePanel->runModal(
      {}, vlx::localizedString("untitled") + u".pdb", "pdb");
  if (!chosen) return;

  char dbName[vlx::kDbNameSize];
  vlx::makeDbName(
      *chosen,
      [&table](std::u16string_view name) -> std::optional<std::string> {
        return table->convertString(std::u16string(name), false);
      },
      dbName);

  // The database is written under a temporary name beside the chosen one and
  // takes its place only when complete: a failure leaves no partial file and
  // keeps a file that was to be replaced.
  std::unique_ptr<SafeOutput> output = SafeOutput::create(*chosen);
  if (!output) return fail(error, vlx::localizedString("Error: Can't open output file."));
  const int err = txtDocConvert(nullptr, &*string, dbName, output->stream(), VLXTypeDatabase, table.get(),
                                prefs.doCompress(), nullptr, nullptr, prefs.doCompressSmallest());
  if (err != 0 || !output->commit()) {
    output->discard();
    return fail(error, vlx::localizedString("Error: Conversion."));
  }
  if (prefs.doOpenInHSM()) environment_.workspace->openFile(*chosen, kHotSyncManager, true);
}

void VLXService::openAndConvertVellixToString(vlx::Pasteboard& pboard, const std::string& userData,
                                              std::u16string* error) {
  const std::string type = vlx::filenamePboardType("pdb");
  if (environment_.activateIgnoringOtherApps) environment_.activateIgnoringOtherApps();
  const std::optional<std::vector<std::string>> chosen = environment_.openPanel->runModalForTypes(false, {"pdb", "PDB"});
  if (!chosen || chosen->empty()) return;
  vlx::DefaultsArray names;
  for (const std::string& path : *chosen) names.emplace_back(path);
  pboard.declareTypes({type});
  pboard.setPropertyList(names, type);
  convertVellixToString(pboard, userData, error);
}
