/*
 * Turns an exception into a window the user can read. Translate first flattens the exception to
 * one text and searches it for a marker. Without the marker, the server is asked for a wording,
 * Memo1 shows it and sMensagemTecnica keeps the raw text for the clipboard. With the marker, the
 * server records the inconsistencies, a separate window lists them and they are then cleared. Both
 * ways query the database under the name "Data_Base".
 */
#include "framework/dialogs/U_Erro.h"

#include "framework/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"

#include <QClipboard>
#include <QGuiApplication>

QPointer<TF_Erro> F_Erro;

namespace {

// The technical detail, when there is one, follows the message on a second line. Translate
// searches this joined text, so the accounting marker is found in either part.
QString textoDoErro(const std::exception& e)
{
    if (auto* err = dynamic_cast<const cg::Error*>(&e)) {
        if (err->technicalDetail().isEmpty())
            return err->message();
        return err->message() + QStringLiteral("\r\n") + err->technicalDetail();
    }
    return QString::fromUtf8(e.what());
}

void executa(const QStringList& sql)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines(sql);
    q.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : cg::Form(parent)
{
    // The pictures are linked into a static library, so they are registered by hand.
    Q_INIT_RESOURCE(U_Erro);
    setupForm<Ui_TF_Erro>(this);
    // No border or title bar, white, in the middle of the user's screen every time it shows.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setPlacement(cg::Placement::ScreenCentre);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Copiarinformaestcnicas1, Fechar1});
    cg::on(Memo1, &QWidget::customContextMenuRequested, this,
           [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    cg::on(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    cg::on(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
}

void TF_Erro::SpeedButton1Click() { setModalResult(Accepted); }

QString TF_Erro::InformacoesTecnicas() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString memo = Memo1->toPlainText();
    // Translate fills the memo with bare line feeds; they become CR LF again here, so the copied
    // text has one kind of line end throughout.
    memo.replace(u'\n', crlf);
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + memo + crlf + crlf
         + QStringLiteral("****** Mensagem Técnica ******") + crlf + sMensagemTecnica + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click() { QGuiApplication::clipboard()->setText(InformacoesTecnicas()); }

void TF_Erro::Translate(const std::exception& E)
{
    const QString mensagem = textoDoErro(E);
    if (!mensagem.contains(QLatin1String("CTB_ONLINE"))) {
        // Stored before the server is asked, so the clipboard text has the raw message even when
        // the query below fails.
        sMensagemTecnica = mensagem;
        QString texto;
        try {
            cg::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.SQL().setText(QStringLiteral("select torva.pkg_erro.mensagem_erro(:1) mensagem from dual"));
            // Bound as a parameter, so quotes inside the message cannot break the statement.
            q.ParamByName(QStringLiteral("1")).setAsString(mensagem);
            q.Open();
            texto = q.FieldByName(QStringLiteral("mensagem")).AsString();
        } catch (const std::exception&) {
            // The wording cannot be had (a lost connection, say): the raw message is shown.
            texto = mensagem;
        }
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo1->setPlainText(texto);
        ShowModal();
        return;
    }
    executa({QStringLiteral("BEGIN"), QStringLiteral("  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
             QStringLiteral("END;")});
    // The notes are cleared also when showing them fails; an error of the clearing itself then
    // gives way to the first one.
    const auto limpa = [] {
        executa({QStringLiteral("BEGIN"), QStringLiteral("  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                 QStringLiteral("  DELETE TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
    };
    try {
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> janela(
            new TF_ProcessarContabilizacaoInconsistencia(this));
        janela->Q_Inconsistencia->Close();
        janela->Q_Inconsistencia->Open();
        // An empty list opens no window, but the clearing at the end still runs.
        if (!janela->Q_Inconsistencia->IsEmpty())
            janela->ShowModal();
    } catch (const std::exception&) {
        // The inner handler has finished by the time of the throw below, so that throw passes on
        // the first exception and not the one from limpa.
        try {
            limpa();
        } catch (const std::exception&) {
        }
        throw;
    }
    // On the normal path an error of the clearing is not swallowed: it reaches the caller of
    // Translate.
    limpa();
}
