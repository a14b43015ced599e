#pragma once
// The library's exceptions. `Abort` is the silent abort: a check that already told the user what
// went wrong throws it to stop the current action without a second message. Every other exception
// reaches the error window, which shows `what()` and keeps `technicalDetail()` for the clipboard.
#include <QString>
#include <stdexcept>

namespace cg {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& technicalDetail = {})
        : std::runtime_error(message.toStdString()), message_(message), detail_(technicalDetail) {}
    const QString& message() const { return message_; }
    const QString& technicalDetail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace cg
