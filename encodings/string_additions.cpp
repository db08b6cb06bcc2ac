// Encoding a Unicode string with the force-LF line-end rule.
#include "encodings/string_additions.h"

#include "encodings/line_ends_internal.h"
#include "platform/charset.h"

namespace {

constexpr NSStringEncoding kUTF16Encoding = 10;

}  // namespace

namespace vlx {

std::optional<std::string> encodeForceLF(const std::u16string& string, NSStringEncoding encoding,
                                         bool allowLossyConversion, bool forceLF, EncodingLoss* loss) {
  if (forceLF && encoding == kUTF16Encoding) {
    // In UTF-16 the bytes 0x0D and 0x0A also occur inside other characters
    // (U+010D is 01 0D), so the rule applies to the code units instead.
    std::u16string text(string);
    text.resize(vlx::lineEndsToLF(text.data(), text.size()));
    return vlx::encodeString(encoding, text, allowLossyConversion, loss);
  }
  std::optional<std::string> data = vlx::encodeString(encoding, string, allowLossyConversion, loss);
  if (data && forceLF) {
    data->resize(vlx::lineEndsToLF(data->data(), data->size()));
  }
  return data;
}

}  // namespace vlx

namespace NSStringTAVOAdditionsDataForceLF {

std::optional<std::string> dataUsingEncoding(const std::u16string& string,
                                             NSStringEncoding encoding,
                                             bool allowLossyConversion, bool forceLF) {
  return vlx::encodeForceLF(string, encoding, allowLossyConversion, forceLF, nullptr);
}

}  // namespace NSStringTAVOAdditionsDataForceLF
