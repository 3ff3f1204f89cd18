#pragma once

class QTranslator;

namespace gui {

// Qt's own texts (an edit field's context menu, the calendar's buttons) in Slovak like every other
// text of the program, from the translations installed with Qt (Debian's qt6-translations-l10n).
// Installs `translator` (which must outlive the application's use of it) and returns true; false,
// with Qt's English texts left in place, when the translations are not installed.
bool installQtTranslations(QTranslator& translator);

} // namespace gui
