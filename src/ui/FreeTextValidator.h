#pragma once

#include <QSet>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace gui {

// The input rules of a free-text field, in one place: only characters the database files can
// store (windows-1250, no zero character), and at most `maxLength` characters typed.
//
// A character the files cannot hold (typed, or in a pasted text: an emoji, a Chinese letter) is
// dropped with a beep, as the number fields answer letters; the rest of the edit is kept.
//
// The limit is on what the user types, never on what the program shows: a longer text written
// by the program (one read from a file) is shown and kept whole. The user may shorten or change
// such a text, but no edit may make it longer, and undo may bring back what it held before.
// An edit that would pass the limit (a long paste, a key typed into a full field) keeps as much
// of what it put in as fits, with a beep.
class FreeTextValidator final : public QValidator {
public:
    // Checks the edits of `field`, which becomes its parent; without a field, every text is
    // judged as typed into an empty one.
    explicit FreeTextValidator(int maxLength, QLineEdit* field = nullptr);

    State validate(QString& input, int& pos) const override;

private:
    void textChanged(const QString& text);

    int maxLength_;
    const QLineEdit* field_;
    // The field's text before the edit being validated.
    QString previousText_;
    // Texts over the limit that the field held since the program last wrote it: undo and redo
    // may return to them.
    QSet<QString> heldOverLimit_;
};

} // namespace gui
