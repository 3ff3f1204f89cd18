#pragma once

#include <QProxyStyle>

namespace gui {

// The program's style: the letters that Alt+letter reaches (the menus' "O" of "Oddelenie") are
// underlined while Alt is held, and only then, so the captions read as they always did. Alt is
// watched throughout the application; when the program loses the keyboard (Alt+Tab to another
// window, whose release it never sees) they go as well.
class ShortcutLettersStyle final : public QProxyStyle {
public:
    ShortcutLettersStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAltHeld(bool held);

    bool altHeld_ = false;
};

} // namespace gui
