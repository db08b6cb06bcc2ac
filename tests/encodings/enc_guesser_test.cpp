// The encoding guesser: results and probability indexes on small samples that
// each exercise one rule (ties, UTF-8, stripped bytes, unclaimed bytes), and
// real prose of every language group in UTF-8 and in the legacy encodings.
#include "encodings/enc_guesser.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

#include "encodings/utf8_text_internal.h"
#include "tests/support/encoding_ids.h"

namespace {

using namespace vlx::testing;

std::vector<uint8_t> repeat(std::vector<uint8_t> head, uint8_t byte, size_t times) {
  head.insert(head.end(), times, byte);
  return head;
}

struct GuessCase {
  const char* name;
  VLXLangGroup group;
  VLXPlatform platform;
  std::vector<uint8_t> sample;
  uint32_t stripped;
  VLXEnc enc;
  int32_t prob;
};

TEST(EncGuesser, Guesses) {
  const GuessCase cases[] = {
      {"empty sample", VLXLangGroupCE, VLXPlatformComputer, {}, 0, VLXEncASCII, 100},
      {"empty sample without candidates", VLXLangGroupGeneric, VLXPlatformPalm, {}, 0, VLXEncASCII, 100},
      {"no candidates", VLXLangGroupGeneric, VLXPlatformPalm, {'a', 0xE9}, 0, VLXEncCannotGuess, 0},
      {"undefined group", 7, VLXPlatformComputer, {0xE9}, 0, VLXEncCannotGuess, 0},
      {"only Windows-1250 knows s caron", VLXLangGroupCE, VLXPlatformPalm, {0x9A}, 0, kEncWinCE, 100},
      {"stripped bytes shrink the index", VLXLangGroupCE, VLXPlatformPalm, {0x9A}, 99, kEncWinCE, 10},
      {"tie goes to the earlier candidate", VLXLangGroupCE, VLXPlatformComputer, {0xE1}, 0, VLXEncWinWestern, 100},
      {"ISO before Windows in Western groups", VLXLangGroupNordic, VLXPlatformComputer, {0xE4, 0xE5}, 0, kEncISOW, 100},
      {"Mac Roman umlauts", VLXLangGroupGerman, VLXPlatformComputer, {'a', 0x8A, 0x9A, 0x9F}, 0, VLXEncMacWestern, 100},
      {"UTF-8 a acute", VLXLangGroupCE, VLXPlatformComputer, {0xC3, 0xA1}, 0, VLXEncUTF8, 100},
      {"unclaimed byte, several candidates", VLXLangGroupNordic, VLXPlatformComputer, {0xA9}, 0, VLXEncCannotGuess, 0},
      {"unclaimed byte, one candidate", VLXLangGroupNordic, VLXPlatformPalm, {0xA9}, 0, VLXEncWinWestern, 100},
      {"plain ASCII", VLXLangGroupCE, VLXPlatformComputer, {'a', 'b', 'c'}, 0, VLXEncASCII, 100},
      {"plain ASCII, single encoding group", singleEncGroup(kEncWinCE), VLXPlatformComputer, {'a', 'b'}, 0, kEncWinCE, 100},
      {"high bytes, single encoding group", singleEncGroup(kEncWinCE), VLXPlatformComputer, {0x9A, 0xE8}, 0, kEncWinCE, 100},
      {"single encoding group on the handheld", singleEncGroup(kEncWinCE), VLXPlatformPalm, {0x9A}, 0, VLXEncCannotGuess, 0},
      {"UTF-16 byte order mark", VLXLangGroupCE, VLXPlatformComputer, {0xFE, 0xFF, 0, 'a'}, 0, VLXEncUTF16, 100},
      {"no byte order mark on the handheld", VLXLangGroupNordic, VLXPlatformPalm, {0xFE, 0xFF}, 0, VLXEncWinWestern, 100},
      {"little-endian mark is scored", VLXLangGroupGerman, VLXPlatformComputer, {0xFF, 0xFE}, 0, VLXEncCannotGuess, 0},
      {"a lone FE is no mark", VLXLangGroupGerman, VLXPlatformComputer, {0xFE}, 0, VLXEncCannotGuess, 0},
      // Windows-1250 s caron once, ISO-8859-2 capital S caron (copyright sign
      // in 1250) twenty times: 17 wins 100 to 20, penalised 20 x 90.
      {"penalty of bytes other candidates claim", VLXLangGroupCE, VLXPlatformComputer, repeat({0x9A}, 0xA9, 20), 0, kEncWinCE, 52},
      // U = 90 from C3 A4; 90 capitals U-umlaut give Windows 90: the candidate
      // wins the tie with UTF-8.
      {"candidate wins a tie with UTF-8", VLXLangGroupGerman, VLXPlatformPalm, repeat({0xC3, 0xA4}, 0xDC, 90), 0, VLXEncWinWestern, 100},
      // One capital fewer: UTF-8 wins, penalised by every other high byte
      // (A4 and 89 x DC): 90 x 1000 / (90 + 8100).
      {"UTF-8 wins over a lower score", VLXLangGroupGerman, VLXPlatformPalm, repeat({0xC3, 0xA4}, 0xDC, 89), 0, VLXEncUTF8, 10},
      {"lead byte followed by ASCII", VLXLangGroupCE, VLXPlatformComputer, {0xC3, 'a'}, 0, VLXEncCannotGuess, 0},
      // The Cyrillic candidates: only KOI8-R reads these as small letters.
      {"KOI8-R", VLXLangGroupCyrillic, VLXPlatformComputer, {0xCF, 0xC5, 0xC9, 0xCE, 0xC1}, 0, kEncKOIR, 100},
      {"Windows-1251", VLXLangGroupCyrillic, VLXPlatformPalm, {0xEE, 0xE5, 0xE8, 0xED, 0xE0, 0xFF}, 0, kEncWinCy, 100},
  };
  for (const auto& c : cases) {
    auto guesser = EncGuesser::initWithLangGroup(c.group, c.platform);
    ASSERT_TRUE(guesser) << c.name;
    int32_t prob = -1;
    EXPECT_EQ(guesser->encodingOfString(c.sample.data(), static_cast<uint32_t>(c.sample.size()),
                                        c.stripped, &prob),
              c.enc)
        << c.name;
    EXPECT_EQ(prob, c.prob) << c.name;
  }
}

TEST(EncGuesser, LeadByteAtTheEndIsCountedButAddsNothing) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformPalm);
  ASSERT_TRUE(guesser);
  // C5 is a capital of 16, 17 and 18: counted in the histogram even as the
  // sample's last byte, while it adds nothing to the UTF-8 sums.
  const uint8_t sample[] = {0x9A, 0xC5};
  int32_t prob = -1;
  EXPECT_EQ(guesser->encodingOfString(sample, 2, 0, &prob), 17);
  EXPECT_EQ(prob, 100);
  EXPECT_EQ(guesser->scoreAt(2), 101);
  EXPECT_EQ(guesser->scoreAt(1), 1);
}

TEST(EncGuesser, ProbabilityIndexWithHugeStrippedCounts) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformPalm);
  ASSERT_TRUE(guesser);
  const uint8_t sample[] = {0x9A, 0x9A};
  // L + A would wrap to 0 or 1 in 32 bits (a division by zero, or F = 2000
  // and a certain-looking 100); the index must instead reflect a sample lost
  // in a sea of stripped bytes.
  for (uint32_t stripped : {UINT32_MAX, UINT32_MAX - 1, UINT32_MAX - 2, 400000000u}) {
    int32_t prob = -1;
    EXPECT_EQ(guesser->encodingOfString(sample, 2, stripped, &prob), 17);
    EXPECT_EQ(prob, 0) << stripped;
  }
  // Small stripped counts: F = 1000 * 2 / (2 + A).
  int32_t prob = -1;
  guesser->encodingOfString(sample, 2, 198, &prob);
  EXPECT_EQ(prob, 10);
  guesser->encodingOfString(sample, 2, 1998, &prob);
  EXPECT_EQ(prob, 1);
}

TEST(EncGuesser, FullSizeSampleStaysExact) {
  // 1024 bytes of the heaviest letter: S * F = 1024 * 100 * 1000 fits 32 bits.
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
  ASSERT_TRUE(guesser);
  std::vector<uint8_t> sample(1024, 0x9A);
  int32_t prob = -1;
  EXPECT_EQ(guesser->encodingOfString(sample.data(), 1024, 1024 * 9, &prob), 17);
  EXPECT_EQ(prob, 100);  // F = 100, no penalty: P = S x 100 / S capped
  EXPECT_EQ(guesser->scoreAt(2), 102400);
  sample.assign(1024, 0xA9);
  sample[0] = 0x9A;
  // 17: 100, 16: 1023, so 16 wins, penalised by the one 9A.
  EXPECT_EQ(guesser->encodingOfString(sample.data(), 1024, 0, &prob), 16);
  EXPECT_EQ(prob, 100);
}

TEST(EncGuesser, NullIndexAndRepeatedCalls) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
  ASSERT_TRUE(guesser);
  const uint8_t cp1250[] = {0x9A, 0x9D};
  const uint8_t iso[] = {0xB9, 0xBB};
  // Every call starts from zero: no score carries over.
  EXPECT_EQ(guesser->encodingOfString(cp1250, 2, 0, nullptr), 17);
  EXPECT_EQ(guesser->encodingOfString(iso, 2, 0, nullptr), 16);
  EXPECT_EQ(guesser->scoreAt(2), 0);
  EXPECT_EQ(guesser->encodingOfString(nullptr, 0, 5, nullptr), 8);
}

TEST(EncGuesser, WeightsAndCandidates) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupNordic, VLXPlatformComputer);
  ASSERT_TRUE(guesser);
  ASSERT_EQ(guesser->encCount(), 3u);
  EXPECT_EQ(guesser->encAt(0), 9);
  EXPECT_EQ(guesser->encAt(1), 11);
  EXPECT_EQ(guesser->encAt(2), 10);
  EXPECT_EQ(guesser->weightAt(0, 0xE5), 100);
  EXPECT_EQ(guesser->weightAt(0, 0xC5), 1);
  EXPECT_EQ(guesser->weightAt(1, 0xE5), 0);
  EXPECT_EQ(guesser->weightAt(1, 0x8C), 100);
  auto palm = EncGuesser::initWithLangGroup(VLXLangGroupNordic, VLXPlatformPalm);
  ASSERT_TRUE(palm);
  ASSERT_EQ(palm->encCount(), 1u);
  EXPECT_EQ(palm->encAt(0), 10);
  EXPECT_EQ(palm->weightAt(0, 0xE5), 100);
}

// UTF-8 as the guesser's first rule accepts it: strictly formed, with a whole
// sequence of two bytes or more, and only the last sequence cut off.
TEST(IsUTF8Text, StrictForm) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool utf8;
  } cases[] = {
      {"empty", {}, false},
      {"ASCII only", {'a', 'b'}, false},
      {"two bytes", {'a', 0xC3, 0xA1}, true},
      {"three bytes", {0xE2, 0x80, 0x9C, 'x'}, true},
      {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, true},
      {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, true},
      {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, false},
      {"F5 lead", {0xF5, 0x80, 0x80, 0x80}, false},
      {"overlong two bytes", {0xC0, 0xAF}, false},
      {"overlong C1", {0xC1, 0xBF}, false},
      {"overlong three bytes", {0xE0, 0x80, 0xAF}, false},
      {"overlong four bytes", {0xF0, 0x8F, 0xBF, 0xBF}, false},
      {"surrogate", {0xED, 0xA0, 0x80}, false},
      {"last before the surrogates", {0xED, 0x9F, 0xBF}, true},
      {"continuation without lead", {'a', 0x80}, false},
      {"lead without continuation", {0xC3, 'a'}, false},
      {"a sequence cut off by the end", {0xC3, 0xA1, 0xE2, 0x80}, true},
      {"only a cut-off sequence", {'a', 0xE2, 0x80}, false},
      {"cut off after an invalid second byte", {0xC3, 0xA1, 0xE0, 0x80}, false},
      {"byte order mark", {0xEF, 0xBB, 0xBF, 'a'}, true},
      {"UTF-16 mark", {0xFE, 0xFF, 0, 'a'}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vlx::isUTF8Text(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.utf8) << c.name;
}

// Prose with ASCII punctuation: "..." quotes, " - " an en dash, " -- " an em
// dash, "..." an ellipsis, ' an apostrophe.
struct Prose {
  const char* lang;
  const char* text;
  const char* open;  // the language's quotation marks
  const char* close;
};

const Prose kProse[] = {
    {"cs",
     "Večer jsme seděli u řeky a povídali si o tom, co nás čeká. Dědeček řekl: \"Zítra ráno pojedeme "
     "do Brna, ale nejdřív musíme opravit kolo.\" Nikdo mu neodpověděl - všichni se dívali na vodu, "
     "která tiše plynula pod mostem. Příliš žluťoučký kůň úpěl ďábelské ódy... Až když se setmělo, "
     "vrátili jsme se domů -- unavení, ale šťastní. Babička nám uvařila čaj s medem a vyprávěla "
     "o časech, kdy ještě nebyla elektřina a lidé si svítili petrolejkou.",
     "\xE2\x80\x9E", "\xE2\x80\x9C"},
    {"sv",
     "På kvällen satt vi vid sjön och pratade om vad som väntade oss. Farfar sade: \"I morgon åker "
     "vi till Göteborg, men först måste vi laga cykeln.\" Ingen svarade honom - alla tittade på "
     "vattnet som rann tyst under bron. Först när det blev mörkt gick vi hem -- trötta men lyckliga. "
     "Mormor kokade te åt oss och berättade om tiden då det ännu inte fanns elektricitet och "
     "människorna lyste med fotogenlampor... Hon mindes också hur kölden bet i öronen.",
     "\xE2\x80\x9D", "\xE2\x80\x9D"},
    {"de",
     "Am Abend saßen wir am Fluss und sprachen darüber, was uns erwartet. Großvater sagte: \"Morgen "
     "früh fahren wir nach München, aber zuerst müssen wir das Fahrrad reparieren.\" Niemand "
     "antwortete ihm - alle schauten auf das Wasser, das leise unter der Brücke floss. Erst als es "
     "dunkel wurde, gingen wir nach Hause -- müde, aber glücklich. Großmutter kochte uns Tee mit "
     "Honig und erzählte von den Zeiten, als es noch keinen Strom gab... Die Straßen waren still.",
     "\xE2\x80\x9E", "\xE2\x80\x9C"},
    {"fr",
     "Le soir, nous étions assis près de la rivière et nous parlions de ce qui nous attendait. "
     "Grand-père a dit : \"Demain matin, nous irons à Lyon, mais d'abord il faut réparer le vélo.\" "
     "Personne ne lui a répondu - tous regardaient l'eau qui coulait doucement sous le pont. C'est "
     "seulement à la tombée de la nuit que nous sommes rentrés -- fatigués, mais heureux. Grand-mère "
     "nous a préparé du thé au miel et a raconté l'époque où l'électricité n'existait pas encore...",
     "\xC2\xAB\xC2\xA0", "\xC2\xA0\xC2\xBB"},
    {"es",
     "Por la noche nos sentamos junto al río y hablamos de lo que nos esperaba. El abuelo dijo: "
     "\"Mañana por la mañana iremos a Sevilla, pero antes tenemos que arreglar la bicicleta.\" Nadie "
     "le contestó - todos miraban el agua que corría en silencio bajo el puente. Sólo cuando "
     "oscureció volvimos a casa -- cansados, pero felices. La abuela nos preparó té con miel y nos "
     "contó cómo era la vida cuando todavía no había electricidad... ¿Quién lo habría creído?",
     "\xC2\xAB", "\xC2\xBB"},
    {"pt",
     "À noite sentámo-nos junto ao rio e falámos do que nos esperava. O avô disse: \"Amanhã de "
     "manhã vamos a Coimbra, mas primeiro temos de consertar a bicicleta.\" Ninguém lhe respondeu - "
     "todos olhavam para a água que corria em silêncio debaixo da ponte. Só quando escureceu "
     "voltámos para casa -- cansados, mas felizes. A avó fez-nos chá com mel e contou como era a "
     "vida quando ainda não havia electricidade nas aldeias... As lições dela não se esquecem.",
     "\xE2\x80\x9C", "\xE2\x80\x9D"},
    {"ru",
     "Вечером мы сидели у реки и говорили о том, что нас ждёт. Дедушка сказал: \"Завтра утром мы "
     "поедем в Москву, но сначала надо починить велосипед.\" Никто ему не ответил - все смотрели "
     "на воду, которая тихо текла под мостом. Только когда стемнело, мы вернулись домой -- "
     "усталые, но счастливые. Бабушка заварила нам чай с мёдом и рассказывала о временах, когда "
     "ещё не было электричества и люди жгли керосиновые лампы...",
     "\xC2\xAB", "\xC2\xBB"},
    {"en",
     "In the evening we sat by the river and talked about what lay ahead. Grandfather said: "
     "\"Tomorrow morning we'll drive to Leeds, but first we have to mend the bicycle.\" Nobody "
     "answered him - everyone was watching the water that flowed quietly under the bridge. Only "
     "when it grew dark did we go home -- tired, but happy. Grandmother made us tea with honey and "
     "told us about the days when there wasn't any electricity yet...",
     "\xE2\x80\x9C", "\xE2\x80\x9D"},
    {"el",
     "Το βράδυ καθίσαμε δίπλα στο ποτάμι και μιλήσαμε για όσα μας περίμεναν. Ο παππούς είπε: "
     "\"Αύριο το πρωί θα πάμε στη Θεσσαλονίκη, αλλά πρώτα πρέπει να φτιάξουμε το ποδήλατο.\" "
     "Κανείς δεν του απάντησε - όλοι κοίταζαν το νερό κάτω από τη γέφυρα...",
     "\xC2\xAB", "\xC2\xBB"},
    {"tr",
     "Akşam nehrin kenarında oturduk ve bizi neyin beklediğini konuştuk. Dedem şöyle dedi: \"Yarın "
     "sabah İzmir'e gideceğiz, ama önce bisikleti tamir etmeliyiz.\" Kimse ona cevap vermedi - "
     "herkes köprünün altından sessizce akan suya bakıyordu... Hava kararınca eve döndük.",
     "\xE2\x80\x9C", "\xE2\x80\x9D"},
    {"lt",
     "Vakare sėdėjome prie upės ir kalbėjome apie tai, kas mūsų laukia. Senelis pasakė: \"Rytoj ryte "
     "važiuosime į Vilnių, bet pirmiausia reikia sutaisyti dviratį.\" Niekas jam neatsakė - visi "
     "žiūrėjo į vandenį, kuris tyliai tekėjo po tiltu... Grįžome namo tik sutemus.",
     "\xE2\x80\x9E", "\xE2\x80\x9C"},
};

// The typographic form of a text: the language's quotation marks, en and em
// dashes, ellipses and apostrophes.
std::string typographic(const Prose& prose) {
  std::string in = prose.text, out;
  bool opening = true;
  for (size_t k = 0; k < in.size(); ++k) {
    if (in[k] == '"') {
      out += opening ? prose.open : prose.close;
      opening = !opening;
    } else if (in.compare(k, 4, " -- ") == 0) {
      out += " \xE2\x80\x94 ";
      k += 3;
    } else if (in.compare(k, 3, " - ") == 0) {
      out += " \xE2\x80\x93 ";
      k += 2;
    } else if (in.compare(k, 3, "...") == 0) {
      out += "\xE2\x80\xA6";
      k += 2;
    } else if (in[k] == '\'') {
      out += "\xE2\x80\x99";
    } else {
      out += in[k];
    }
  }
  return out;
}

// `text` (UTF-8) in `charset` through the C library's iconv; nothing when a
// character cannot be written in it.
std::optional<std::string> encode(const std::string& text, const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = text, out(text.size() * 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

struct ProseCase {
  const char* lang;
  bool typographic;
  const char* charset;  // "UTF-8" or a legacy encoding as iconv names it
  VLXLangGroup group;
  VLXEnc textEnc;       // the guess for a text file
  int32_t textProb;
  VLXEnc dbEnc;         // for a stored database
  int32_t dbProb;
};

// Real prose guessed as a text file (its first 1024 bytes) and as a stored
// database (its first 1024 bytes of 0x80 and above). In UTF-8, plain or with
// typographic punctuation, it is UTF-8 in every group; in a legacy encoding
// the guess is what scoring gives, as it always was.
TEST(EncGuesser, RealProse) {
  const ProseCase texts[] = {
      // UTF-8 in every group. A comment gives what scoring alone made of the
      // text file and the database: Russian's lead bytes D0 and D1 are KOI8-R
      // letters, E2 80 xx of typographic punctuation Mac letters, and a group
      // without candidates could not guess.
      {"cs", false, "UTF-8", 1, 169, 100, 169, 100},
      {"cs", true, "UTF-8", 1, 169, 100, 169, 100},
      {"en", true, "UTF-8", 1, 169, 100, 169, 100},  // scored: 18, 18
      {"sv", false, "UTF-8", 2, 169, 100, 169, 100},
      {"sv", true, "UTF-8", 2, 169, 100, 169, 100},
      {"en", true, "UTF-8", 2, 169, 100, 169, 100},  // scored: 11, 10
      {"de", false, "UTF-8", 3, 169, 100, 169, 100},
      {"de", true, "UTF-8", 3, 169, 100, 169, 100},
      {"en", true, "UTF-8", 3, 169, 100, 169, 100},  // scored: 11, 10
      {"fr", false, "UTF-8", 4, 169, 100, 169, 100},
      {"fr", true, "UTF-8", 4, 169, 100, 169, 100},
      {"en", true, "UTF-8", 4, 169, 100, 169, 100},  // scored: 9, 10
      {"es", false, "UTF-8", 5, 169, 100, 169, 100},
      {"es", true, "UTF-8", 5, 169, 100, 169, 100},
      {"pt", true, "UTF-8", 5, 169, 100, 169, 100},
      {"en", true, "UTF-8", 5, 169, 100, 169, 100},  // scored: 11, 10
      {"ru", false, "UTF-8", 6, 169, 100, 169, 100},  // scored: 37, 37
      {"ru", true, "UTF-8", 6, 169, 100, 169, 100},  // scored: 37, 37
      {"en", true, "UTF-8", 6, 169, 100, 169, 100},  // scored: 34, 34
      {"el", true, "UTF-8", 256 + 41, 169, 100, 169, 100},  // scored: 169, -2
      {"tr", true, "UTF-8", 256 + 49, 169, 100, 169, 100},  // scored: 169, -2
      {"lt", true, "UTF-8", 256 + 25, 169, 100, 169, 100},  // scored: 169, -2
      {"en", true, "UTF-8", 256 + 11, 169, 100, 169, 100},  // scored: 11, -2
      {"en", true, "UTF-8", 0, 169, 100, 169, 100},  // scored: 1, -2
      // Legacy encodings keep the results of scoring, even where that is
      // UTF-8 (the Mac encodings are no candidates on the handheld).
      {"cs", false, "ISO-8859-2", 1, 16, 100, 16, 100},
      {"cs", false, "CP1250", 1, 17, 100, 17, 100},
      {"cs", true, "CP1250", 1, 17, 100, 17, 100},
      {"cs", false, "MAC-CENTRALEUROPE", 1, 18, 100, 18, 100},
      {"cs", true, "MAC-CENTRALEUROPE", 1, 18, 100, 18, 100},
      {"en", true, "CP1250", 1, 18, 100, 18, 100},
      {"sv", false, "ISO-8859-1", 2, 9, 100, 10, 100},
      {"sv", true, "CP1252", 2, 9, 100, 10, 100},
      {"sv", true, "MACINTOSH", 2, 11, 100, 169, 100},
      {"en", true, "CP1252", 2, 11, 100, 10, 100},
      {"en", true, "MACINTOSH", 2, -2, 0, 10, 100},
      {"de", false, "ISO-8859-1", 3, 9, 100, 10, 100},
      {"de", true, "CP1252", 3, 9, 100, 10, 100},
      {"de", true, "MACINTOSH", 3, 11, 100, 169, 100},
      {"fr", false, "ISO-8859-1", 4, 9, 100, 10, 100},
      {"fr", true, "CP1252", 4, 9, 100, 10, 100},
      {"fr", true, "MACINTOSH", 4, 11, 100, 169, 90},
      {"es", false, "ISO-8859-1", 5, 9, 100, 10, 100},
      {"es", true, "CP1252", 5, 9, 100, 10, 100},
      {"pt", true, "MACINTOSH", 5, 11, 100, 169, 100},
      {"ru", false, "ISO-8859-5", 6, 32, 100, 32, 100},
      {"ru", true, "CP1251", 6, 33, 100, 33, 100},
      {"ru", true, "MAC-CYRILLIC", 6, 34, 100, 34, 100},
      {"ru", false, "CP866", 6, 36, 100, 36, 100},
      {"ru", false, "KOI8-R", 6, 37, 100, 37, 100},
      {"el", true, "CP1253", 256 + 41, 41, 100, -2, 0},
      {"el", false, "ISO-8859-7", 256 + 40, 40, 100, -2, 0},
      {"tr", true, "CP1254", 256 + 49, 49, 100, -2, 0},
      {"lt", true, "CP1257", 256 + 25, 25, 100, -2, 0},
      {"en", true, "MACINTOSH", 256 + 11, 11, 100, -2, 0},
  };
  for (const auto& t : texts) {
    const Prose* prose = nullptr;
    for (const auto& p : kProse)
      if (std::string(p.lang) == t.lang) prose = &p;
    ASSERT_TRUE(prose) << t.lang;
    const std::string utf8 = t.typographic ? typographic(*prose) : prose->text;
    const std::optional<std::string> bytes = encode(utf8, t.charset);
    ASSERT_TRUE(bytes) << t.lang << " in " << t.charset;
    std::string text = bytes->substr(0, 1024);
    std::string db;
    for (char c : *bytes)
      if (static_cast<uint8_t>(c) >= 0x80 && db.size() < 1024) db += c;
    for (VLXPlatform platform : {VLXPlatformComputer, VLXPlatformPalm}) {
      const std::string& sample = platform == VLXPlatformPalm ? db : text;
      auto guesser = EncGuesser::initWithLangGroup(t.group, platform);
      ASSERT_TRUE(guesser);
      int32_t prob = -1;
      const VLXEnc enc = guesser->encodingOfString(reinterpret_cast<const uint8_t*>(sample.data()),
                                                   static_cast<uint32_t>(sample.size()), 0, &prob);
      const std::string what = std::string(t.lang) + (t.typographic ? " typographic" : "") + " in " +
                               t.charset + ", group " + std::to_string(t.group) + ", platform " +
                               std::to_string(platform);
      EXPECT_EQ(enc, platform == VLXPlatformPalm ? t.dbEnc : t.textEnc) << what;
      EXPECT_EQ(prob, platform == VLXPlatformPalm ? t.dbProb : t.textProb) << what;
    }
  }
}

}  // namespace
