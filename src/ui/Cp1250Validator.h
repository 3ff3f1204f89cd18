#pragma once

#include <QValidator>

namespace ui {

// Accepts only text that the database files can store: every character must exist in windows-1250.
class Cp1250Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;

    static bool canEncode(const QString& text);
};

} // namespace ui
