#pragma once
// Helpers of the report tests: running the tools that read outputs back.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace reporttest {

// Standard output of a program; empty when it cannot run.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

} // namespace reporttest
