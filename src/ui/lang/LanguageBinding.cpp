#include "lang/LanguageBinding.h"

#include "core/lang/TSETranslator.h"

void Translate(TSETranslator& translator)
{
    if (translator.OnBeforeTranslation) {
        translator.OnBeforeTranslation();
    }
    if (translator.OnAfterTranslation) {
        translator.OnAfterTranslation();
    }
}
