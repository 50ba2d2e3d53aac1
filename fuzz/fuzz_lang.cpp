// The language template and language files: the template is the input before its first NUL byte,
// the language file what follows.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/lang/TSETranslator.h"
#include "core/text/FileIO.h"

namespace
{
// An item as a template line gives it: the number, the kind and the quoted text with its quotes doubled.
std::string TemplateLine(const TTemplateItem& item)
{
    std::string line = item.Id != -1 ? std::to_string(item.Id) + ": " : std::string();
    line += item.Kind == TTemplateItem::KindComponent ? "COMPONENT \"" : "MESSAGE \"";
    for (const char c : item.Text) {
        line += c;
        if (c == '"') {
            line += '"';
        }
    }
    return line + '"';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("language.lng");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(bytes.find('\0'), bytes.size());
    const std::vector<std::string> lines = SplitLines(bytes.substr(0, split));
    file.Write(split < bytes.size() ? bytes.substr(split + 1) : std::string_view());

    TSETranslator translator;
    translator.SetTemplate(lines);
    translator.ParseTemplate();
    const TLanguageTemplate& items = translator.TemplateItems();
    FUZZ_CHECK(items.size() <= lines.size());
    translator.SetLanguageFile(file.Path());
    FUZZ_CHECK(translator.LanguageLoaded());

    // Every item written back as a template line parses into the same item.
    std::vector<std::string> written;
    for (const TTemplateItem& item : items) {
        FUZZ_CHECK(item.Kind == TTemplateItem::KindComponent || item.Kind == TTemplateItem::KindMessage);
        written.push_back(TemplateLine(item));
    }
    TSETranslator again;
    again.SetTemplate(written);
    again.ParseTemplate();
    FUZZ_CHECK(again.TemplateItems().size() == items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const TTemplateItem& a = items[i];
        const TTemplateItem& b = again.TemplateItems()[i];
        FUZZ_CHECK(a.Id == b.Id && a.Kind == b.Kind && a.Text == b.Text);
    }

    // Messages translate to their text or the Czech one; components are handed over in file order.
    for (const TTemplateItem& item : items) {
        if (item.Kind == TTemplateItem::KindMessage) {
            const std::string translated = translator.TranslateString(item.Text);
            FUZZ_CHECK(translated == item.Text || !translated.empty());
        }
    }
    size_t next = 0;
    translator.Translate([&](const std::string& path, const std::string& value) {
        while (next < items.size() && (items[next].Kind != TTemplateItem::KindComponent || items[next].Text != path)) {
            ++next;
        }
        FUZZ_CHECK(next < items.size() && items[next].Translation == value);
        ++next;
    });
    return 0;
}
