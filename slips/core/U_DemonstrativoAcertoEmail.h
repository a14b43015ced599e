#pragma once
// "Envia" of the settlement statement: the statement (and, on request, the slaughter slips) queued
// as one e-mail notification for the raiser, built from the text template of notification process
// 8. The library sends nothing: another program of the ERP sends what is queued.
//
// Every file is made first, in a private folder removed afterwards; then the notification id is
// read and the row and its attachments are written in one transaction, so a failure writes
// nothing.
#include "platform/core/Questions.h"
#include "platform/core/Refusal.h"
#include "slips/core/U_DemonstrativoAcerto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

inline const QString kPerguntaEnviaAcerto = QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?");
inline const QString kSemRemetente = QStringLiteral(
    "É necessário configurar o e-mail do Setor de Compras. (Cadastro Empresa -> Parâmetros Internet ->  E-Mail Setor Compras)");
inline const QString kSemEmailPecuarista = QStringLiteral(
    "Não existe e-mail cadastrado no cadastro do pecuarista! Verifique o e-mail configurado\r\n"
    "nos Dados Gerais da Entidade ou então e-mail do tipo \"Pessoal\" na relação de e-mails\r\n"
    "cadastrados.");
inline const QString kErroNotificacao = QStringLiteral("Erro ao gerar Notificação. Erro: ");

// The placeholders of a template replaced in one pass from left to right, matching case; an
// inserted value is never searched again.
QString SubstituiMarcadores(const QString& texto, const QList<std::pair<QString, QString>>& valores);

// What the window hands in: the makers of the files, each writing into the folder given.
struct ArquivosAcerto {
    // Writes the chosen statement report as PDF to the path given.
    std::function<void(const QString& caminho)> geraPdfAcerto;
    // "Enviar o Romaneio do Abate por e-mail" checked.
    bool enviaRomaneio = false;
    // Writes the slip files of the statement's lots into the folder and returns their paths, in
    // the order they are attached (by ascending lot).
    std::function<QStringList(const QString& pasta)> geraArquivosRomaneio;
};

struct EnvioAcerto {
    std::optional<cg::Refusal> recusa;   // refused or failed: nothing written
    qint64 idNotificacao = 0;            // 0: nothing queued
    QStringList anexos;                  // file names attached, in order
};

EnvioAcerto EnviarEmail(DemonstrativoAcerto& acerto, const DadosAcerto& dados, const ArquivosAcerto& arquivos,
                        cg::Questions& perguntas);
