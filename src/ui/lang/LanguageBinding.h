#pragma once

class TSETranslator;

// Relabels every top-level window of the application from the translator's language file, then
// fires its OnAfterTranslation.
void Translate(TSETranslator& translator);
