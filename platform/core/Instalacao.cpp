/*
 * Finds the installation's INI file and reads single values from it; the other functions all go
 * through ConfiguracaoInstalacao.
 */
#include "platform/core/Instalacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

QString ArquivoInstalacao()
{
    // A variable set to empty counts as not set.
    const QString arquivo = qEnvironmentVariable("COMPRAGADO_INSTALACAO");
    if (!arquivo.isEmpty())
        return arquivo;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("compragado.ini"));
}

QString ConfiguracaoInstalacao(const QString& chave)
{
    const QSettings ini(ArquivoInstalacao(), QSettings::IniFormat);
    return ini.value(chave).toString();
}

int ConfiguracaoInstalacaoMs(const QString& chave, int padrao)
{
    bool ok = false;
    // "10s", "0" and a number too large for an int all give `padrao`.
    const int valor = ConfiguracaoInstalacao(chave).trimmed().toInt(&ok);
    return ok && valor > 0 ? valor : padrao;
}

QString RodapeRelatorios()
{
    return ConfiguracaoInstalacao(QStringLiteral("relatorios/rodape"));
}
