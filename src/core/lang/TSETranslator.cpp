#include "core/lang/TSETranslator.h"

bool TSETranslator::LoadTemplateFile(const std::string&)
{
    return false;
}

void TSETranslator::SetLanguageFile(const std::string& path)
{
    m_languageFile = path;
}

std::string TSETranslator::TranslateString(std::string_view czech) const
{
    const auto it = m_messages.find(czech);
    return it == m_messages.end() ? std::string(czech) : it->second;
}
