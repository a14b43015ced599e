// The status road as a buyer walks it through the purchase-order list window: the host's
// connection, DBSync, the list opened by the host's entry point, orders chosen on the planner, the
// window's own buttons, scripted dialogs and the plant's webhook API as a peer on loopback. Each
// step checks what the user sees (card, buttons, messages) and what is stored.
#include "framework/dialogs/U_Erro.h"
#include "framework/routines/U_Rotinas.h"
#include "host/Biblioteca.h"
#include "host/DataModule_Library.h"
#include "host/Exports.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchase_orders/U_JustificativaOrdemCompraGado.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase_orders/U_OrdemCompraReprogramar.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"
#include "tests/support/StatusRoad.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPalette>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kNumero = QStringLiteral("Número Ordem Compra");
const QString kAprovar = QStringLiteral("Deseja aprovar a ordem selecionada?");
const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");
const QByteArray kAceito = R"({"status":"OK","message":"x"})";

// What the user sees of the chosen order: its status in the list, its card's font colour and the
// hint of each status button that is enabled (empty when disabled).
struct Tela {
    QString situacao;
    QColor fonte;
    QString fecha, cancela, aprova;
    bool operator==(const Tela&) const = default;
};

void PrintTo(const Tela& t, std::ostream* os)
{
    *os << '{' << t.situacao.toStdString() << ' ' << t.fonte.name().toStdString() << " [" << t.fecha.toStdString()
        << "] [" << t.cancela.toStdString() << "] [" << t.aprova.toStdString() << "]}";
}

// What an approver sees of an order in each status.
Tela telaDe(const QString& situacao)
{
    struct Linha {
        const char* situacao;
        Qt::GlobalColor fonte;
        const char *fecha, *cancela, *aprova;
    };
    static const Linha linhas[] = {
        {"PE", Qt::black, "Fecha Ordem Compra", "Cancela Aprovação", ""},
        {"FE", Qt::red, "Desfazer fechamento", "", "Aprova Ordem Compra"},
        {"AP", Qt::blue, "", "", "Desfazer aprovação"},
        {"CA", Qt::magenta, "", "Desfazer cancelamento", ""},
    };
    for (const Linha& l : linhas)
        if (situacao == QLatin1String(l.situacao))
            return {situacao, QColor(l.fonte), QString::fromUtf8(l.fecha), QString::fromUtf8(l.cancela),
                    QString::fromUtf8(l.aprova)};
    ADD_FAILURE() << "no screen for " << situacao.toStdString();
    return {};
}

// Company 1's line 1 ("Abate de Bovinos") open to the buyer, with the forecast closing in use, and
// the webhook's resource pointing at the peer; the orders of SementeStatusOrdem on it.
class EstradaDaLista : public cgtest::ListaPeloHost {
protected:
    EstradaDaLista() : ListaPeloHost(cgtest::TestDatabase::Template, QByteArrayLiteral("erp_estrada")) {}
    void SetUp() override
    {
        const cgtest::Cluster& c = db.cluster();
        db.exec(SementeStatusOrdem(c.buyer));
        db.exec(QStringLiteral("INSERT INTO torva.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1);"
                               "INSERT INTO torva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                               " tipo_processo) VALUES (1, 1, 'Abate de Bovinos', 1, 'M');"
                               "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_fechamento_previsao = 1;"
                               "UPDATE torva_mat.integracao_api SET url = '%2/hooks/';"
                               "UPDATE torva_mat.integracao_recurso SET stored_procedure = 'ordem'")
                    .arg(c.buyer, api.origin()));
        ListaPeloHost::SetUp();
    }

    static const cg::Planner::Card* cartao(TF_OrdemCompra& w, int numero)
    {
        return cgtest::cardOf(*w.DBPlanner2, numero);
    }
    // Chooses the order by clicking its card.
    static void escolhe(TF_OrdemCompra& w, int numero)
    {
        const cg::Planner::Card* k = cartao(w, numero);
        ASSERT_TRUE(k) << numero;
        QTest::mouseClick(w.DBPlanner2->viewport(), Qt::LeftButton, {}, w.DBPlanner2->cardRect(*k).center());
        ASSERT_EQ(w.MainTable->FieldByName(kNumero).AsInteger(), numero);
        ASSERT_TRUE(cartao(w, numero)->selected);
    }
    static Tela tela(TF_OrdemCompra& w)
    {
        const int numero = w.MainTable->FieldByName(kNumero).AsInteger();
        const cg::Planner::Card* k = cartao(w, numero);
        const auto dica = [](QToolButton* b) { return b->isEnabled() ? b->toolTip() : QString(); };
        return {w.MainTable->FieldByName(QStringLiteral("Situação")).AsString(), k ? k->font : QColor(),
                dica(w.SpeedButton1), dica(w.SpeedButton2), dica(w.SpeedButton4)};
    }

    void login(const QString& usuario, const QString& senha) { cgtest::expectLogin(*script, usuario, senha); }
    void loginComprador() { login(db.cluster().buyer, db.cluster().buyerPassword); }
    // The error window shows the message, its carriage returns as line breaks.
    void esperaErro(const QString& texto)
    {
        script->expectWindow(QStringLiteral("TF_Erro"), [texto](QDialog& w) {
            EXPECT_EQ(F_Erro->sMensagemTecnica, texto);
            EXPECT_EQ(F_Erro->Memo1->toPlainText(), QString(texto).replace(u'\r', u'\n'));
            w.reject();
        });
    }

    QString situacao(int numero)
    {
        return valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1")
                         .arg(numero));
    }

    QByteArray resposta = kAceito;
    cgtest::HttpsPeer api{[this](const cgtest::PeerRequest&) { return cgtest::PeerResponse::json(200, resposta); }};
};

TEST_F(EstradaDaLista, FechaAprovaEDesfazPelosBotoesDaLista)
{
    const QString comprador = db.cluster().buyer.toUpper();
    usaLista([&](TF_OrdemCompra& w) {
        EXPECT_EQ(w.DBLookupComboBox1->currentText(), QStringLiteral("Abate de Bovinos"));
        escolhe(w, 57);
        EXPECT_EQ(tela(w), telaDe(QStringLiteral("PE")));

        // Closed: the server's close, the closing fields and the approval attachment.
        script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
        w.SpeedButton1->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT situacao || ' ' || upper(usuario_fechamento) FROM torva_pec.ordem_compra_gado"
                                       " WHERE id_ordem_compra_gado = 57")),
                  QStringLiteral("FE ") + comprador);
        EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(nome_anexo || ':' || (length(anexo) > 0), ',')"
                                       " FROM torva_ger.workflow_anexo WHERE id_tabela_base = 8 AND chave = '57'")),
                  QStringLiteral("OC_MATERIA_PRIMA57:true"));
        EXPECT_EQ(tela(w), telaDe(QStringLiteral("FE")));
        // The other orders stay on the planner, and a click chooses one.
        escolhe(w, 58);
        escolhe(w, 57);

        // The API refuses the approval: all of it rolled back, and the list shows what is stored.
        const QString aprovacao = QStringLiteral(
            "SELECT o.situacao || ' ' || coalesce(upper(o.usuario_aprovacao), '-') || ' '"
            "       || coalesce(to_char(o.data_aprovacao, 'YYYY-MM-DD'), '-') || ' '"
            "       || coalesce((SELECT string_agg(h.tipo, ',' ORDER BY h.id_historico_aprovacao_compra)"
            "                      FROM torva_pec.historico_aprovacao_compra h"
            "                     WHERE h.id_ordem_compra_gado = o.id_ordem_compra_gado), '-')"
            "  FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = 57");
        resposta = R"({"status":"ERRO","message":"erro X"})";
        loginComprador();
        script->expectMessage(kAprovar, QMessageBox::Yes);
        esperaErro(QStringLiteral("Erro ao comunicar com o WebHooks \rerro X"));
        w.SpeedButton4->click();
        EXPECT_EQ(valor(aprovacao), QStringLiteral("FE - - -"));
        EXPECT_EQ(tela(w), telaDe(QStringLiteral("FE")));
        EXPECT_EQ(api.requests().size(), 1);
        EXPECT_FALSE(emTransacao());

        // Accepted: approved with its date, user and history row, the order posted once.
        resposta = kAceito;
        api.clearRequests();
        const QString hoje = DataHoraServidor().date().toString(Qt::ISODate);
        loginComprador();
        script->expectMessage(kAprovar, QMessageBox::Yes);
        w.SpeedButton4->click();
        EXPECT_EQ(valor(aprovacao), QStringLiteral("AP %1 %2 AP").arg(comprador, hoje));
        EXPECT_EQ(tela(w), telaDe(QStringLiteral("AP")));
        ASSERT_EQ(api.requests().size(), 1);
        EXPECT_EQ(api.requests().front().target, "/hooks/ordem");
        EXPECT_TRUE(api.requests().front().body.contains(R"("operacao":"insert","id_integracao":57)"));

        // The same button now undoes it: closed again by the database user on the server's day.
        loginComprador();
        script->expectMessage(QStringLiteral("Deseja desfazer aprovação?"), QMessageBox::Yes);
        w.SpeedButton4->click();
        EXPECT_EQ(valor(aprovacao), QStringLiteral("FE - - AP,CA"));
        EXPECT_EQ(valor(QStringLiteral("SELECT to_char(data_fechamento, 'YYYY-MM-DD') || ' ' || upper(usuario_fechamento)"
                                       " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
                  hoje + QLatin1Char(' ') + comprador);
        EXPECT_EQ(tela(w), telaDe(QStringLiteral("FE")));
        ASSERT_EQ(api.requests().size(), 2);
        EXPECT_TRUE(api.requests().back().body.contains(R"("operacao":"delete","id_integracao":57)"));
        EXPECT_FALSE(emTransacao());
        cgtest::saveShot(w, QStringLiteral("U_OrdemCompra_Estrada"));
    });
}

// The approver is checked when the button is clicked: a login of another database user, or a user
// whose approver row went away after the list was read, is refused and nothing is written. The
// next refresh disables the button.
TEST_F(EstradaDaLista, SoOAprovadorDaEmpresaComOProprioLoginAprova)
{
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    usaLista([&](TF_OrdemCompra& w) {
        escolhe(w, 57);
        EXPECT_EQ(tela(w), telaDe(QStringLiteral("FE")));
        struct Caso {
            const char* nome;
            bool outroLogin;
            bool semPermissao;
        } casos[] = {{"login of another database user", true, false}, {"approver row removed", false, true}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            if (c.semPermissao)
                db.exec(QStringLiteral("DELETE FROM torva_pec.permissao_aprovacao"));
            if (c.outroLogin)
                login(db.cluster().approver, db.cluster().approverPassword);
            else
                loginComprador();
            script->expectMessage(kSemPermissao);
            w.SpeedButton4->click();
            EXPECT_EQ(situacao(57), QStringLiteral("FE"));
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.historico_aprovacao_compra")), QStringLiteral("0"));
            EXPECT_TRUE(api.requests().isEmpty());
            EXPECT_FALSE(emTransacao());
            EXPECT_EQ(tela(w), telaDe(QStringLiteral("FE")));
        }
        w.B_Localiza->click();
        escolhe(w, 57);
        EXPECT_FALSE(w.SpeedButton4->isEnabled());
    });
}

// Cancelling through the list: the justification is confirmed only by "&Gravar" with a text; an
// order left uncancelled keeps no justification.
TEST_F(EstradaDaLista, CancelamentoComJustificativa)
{
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET justificativa_cancelamento = 'antiga'"
                           " WHERE id_ordem_compra_gado = 58"));
    enum Janela { Nenhuma, Esc, Gravar };
    struct Passo {
        const char* pergunta;
        QMessageBox::StandardButton resposta;
        Janela janela;
        const char* situacao;
        const char* justificativa; // stored afterwards, "-" for none
    } passos[] = {
        {"Deseja cancelar a ordem selecionada?", QMessageBox::Yes, Esc, "PE", "antiga"},
        {"Deseja cancelar a ordem selecionada?", QMessageBox::No, Nenhuma, "PE", "-"},
        {"Deseja cancelar a ordem selecionada?", QMessageBox::Yes, Gravar, "CA", "Desistência do pecuarista"},
        {"Deseja desfazer o cancelamento?", QMessageBox::No, Nenhuma, "CA", "Desistência do pecuarista"},
        {"Deseja desfazer o cancelamento?", QMessageBox::Yes, Nenhuma, "PE", "-"},
    };
    usaLista([&](TF_OrdemCompra& w) {
        escolhe(w, 58);
        for (const Passo& p : passos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(p.pergunta)).arg(p.resposta).toStdString());
            script->expectMessage(QString::fromUtf8(p.pergunta), p.resposta);
            if (p.janela != Nenhuma)
                script->expectWindow(QStringLiteral("TF_JustificativaOrdemCompraGado"), [&](QDialog& j) {
                    auto& d = static_cast<TF_JustificativaOrdemCompraGado&>(j);
                    if (p.janela == Esc) {
                        EXPECT_EQ(d.justificativa(), QStringLiteral("antiga"));
                        QTest::keyClicks(d.DBMemo1, QStringLiteral(" nova"));
                        QTest::keyClick(&d, Qt::Key_Escape);
                        return;
                    }
                    EXPECT_EQ(d.B_Sair->text(), QStringLiteral("&Gravar"));
                    script->expectMessage(QStringLiteral("Informe a justificativa do cancelamento!"));
                    d.B_Sair->click(); // blank: refused, the dialog stays
                    ASSERT_TRUE(d.isVisible());
                    d.DBMemo1->insertPlainText(QString::fromUtf8(p.justificativa));
                    d.B_Sair->click();
                });
            w.SpeedButton2->click();
            EXPECT_EQ(valor(QStringLiteral("SELECT situacao || ' ' || coalesce(justificativa_cancelamento, '-')"
                                           " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 58")),
                      QStringLiteral("%1 %2").arg(QLatin1String(p.situacao), QString::fromUtf8(p.justificativa)));
            EXPECT_EQ(tela(w), telaDe(QLatin1String(p.situacao)));
            EXPECT_FALSE(emTransacao());
        }
    });
}

// The forecast of a day closes only once its orders are past pending, with one server call, and
// greys the day's cards; an order reprogrammed from today on moves to its new day.
TEST_F(EstradaDaLista, PrevisaoDoDiaEReprogramacao)
{
    db.exec(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET data_abate = current_date + 2 WHERE id_ordem_compra_gado = 58;"
        "CREATE TABLE torva_pec.chamada_previsao (situacao text);"
        "GRANT SELECT ON torva_pec.chamada_previsao TO PUBLIC;"
        "CREATE FUNCTION torva_pec.registra_previsao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS"
        " $$BEGIN INSERT INTO torva_pec.chamada_previsao VALUES (NEW.situacao); RETURN NEW; END$$;"
        "CREATE TRIGGER registra_previsao AFTER INSERT OR UPDATE ON torva_pec.previsao_escala_abate"
        " FOR EACH ROW EXECUTE FUNCTION torva_pec.registra_previsao()"));
    const QString chamadas = QStringLiteral("SELECT count(*) || coalesce(min(situacao), '') FROM torva_pec.chamada_previsao");
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QColor cinza = QApplication::palette().color(QPalette::Button);
    usaLista([&](TF_OrdemCompra& w) {
        escolhe(w, 57);
        ASSERT_FALSE(w.btnFecharPrevisao->isHidden());
        EXPECT_EQ(w.btnFecharPrevisao->text(), QStringLiteral("&Fechar Previsão Abate"));
        const auto fechaPrevisao = [&](bool recusa) {
            script->expectWindow(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"), [&](QDialog& d) {
                TF_OrdemCompraFecharPrevisaoEscala& f = *F_OrdemCompraFecharPrevisaoEscala;
                EXPECT_EQ(f.edtDataAbate->text(), hoje);
                script->expectMessage(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), QMessageBox::Yes);
                if (recusa)
                    script->expectMessage(QStringLiteral(
                        "É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "));
                f.btnFechar->click();
                EXPECT_EQ(d.isVisible(), recusa);
                if (d.isVisible())
                    f.B_Sair->click();
            });
            w.btnFecharPrevisao->click();
        };
        // Order 57 of the day is pending: refused, nothing called.
        fechaPrevisao(true);
        EXPECT_EQ(valor(chamadas), QStringLiteral("0"));

        escolhe(w, 57);
        script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
        w.SpeedButton1->click();
        ASSERT_EQ(situacao(57), QStringLiteral("FE"));
        escolhe(w, 58);
        escolhe(w, 57);
        fechaPrevisao(false);
        EXPECT_EQ(valor(chamadas), QStringLiteral("1F"));
        EXPECT_EQ(cartao(w, 57)->background, cinza);
        EXPECT_EQ(cartao(w, 58)->background, QColor(0xFFFF80));
        escolhe(w, 57);
        EXPECT_EQ(w.btnFecharPrevisao->text(), QStringLiteral("&Reabrir Previsão Abate"));

        // Reprogramming order 58: to yesterday refused, to today moved onto the closed day.
        escolhe(w, 58);
        EXPECT_EQ(cartao(w, 58)->column, 16);
        script->expectWindow(QStringLiteral("TF_OrdemCompraReprogramar"), [&](QDialog& d) {
            TF_OrdemCompraReprogramar& r = *F_OrdemCompraReprogramar;
            EXPECT_EQ(r.IDOrdemCompragado(), 58);
            r.edtDataAbate->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
            r.edtDataEmbarque->setText(hoje);
            script->expectMessage(QStringLiteral("A Nova Data de Abate não pode ser menor que HOJE!"));
            r.btnReprogramar->click();
            ASSERT_TRUE(d.isVisible());
            r.edtDataAbate->setText(hoje);
            script->expectMessage(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"), QMessageBox::Yes);
            r.btnReprogramar->click();
            EXPECT_FALSE(d.isVisible());
        });
        w.btnReprogramar->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT data_abate = current_date FROM torva_pec.ordem_compra_gado"
                                       " WHERE id_ordem_compra_gado = 58")),
                  QStringLiteral("true"));
        ASSERT_TRUE(cartao(w, 58));
        EXPECT_EQ(cartao(w, 58)->column, 14);
        EXPECT_EQ(cartao(w, 58)->background, cinza);
        EXPECT_EQ(valor(chamadas), QStringLiteral("1F"));
    });
}

} // namespace
