// The registry window and the postal-code search window offscreen, against a loopback e-document
// manager and a loopback postal-code service: the interactive consult and its results, the
// address the user confirms, the search grid; and their pictures.
#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/services/PeerCep.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

using cgtest::ItemCep;
using cgtest::PeerRequest;
using cgtest::PeerResponse;

// Written with punctuation, as the window shows it; the registry answer below carries the bare
// digits.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");
// The ampersand in the street must survive XML escaping, show once in a caption and be stored once
// in the result.
const ItemCep kRodovia{QStringLiteral("5002704"), QStringLiteral("79000000"), QStringLiteral("Rodovia BR-163 & Anel"),
                       QStringLiteral("MS"), QStringLiteral("Campo Grande"), QStringLiteral("Zona Rural")};

// The name fills both xNome and the street xLgr, so one value tests both captions. Values go in
// unescaped: a caller with markup in the name must escape it first. An empty `cep` leaves an empty
// CEP element.
QString registro(const QString& cSit, const QString& nome, const QString& cep)
{
    return QStringLiteral("<retConsCad><infCons><cStat>111</cStat><xMotivo>Uma ocorrencia</xMotivo><infCad>"
                          "<IE>123</IE><CNPJ>11222333000181</CNPJ><UF>MS</UF><cSit>%1</cSit><xNome>%2</xNome><ender>"
                          "<xLgr>%2</xLgr><nro>KM 12</nro><xBairro>Rural</xBairro><xMun>Campo Grande</xMun>"
                          "<CEP>%3</CEP></ender></infCad></infCons></retConsCad>")
        .arg(cSit, nome, cep);
}

// Both peers read their answer member at the moment of a request, so a test can change an answer
// while the window is open. The answers are declared before the peers and so outlive them.
class JanelasSefaz : public ::testing::Test {
protected:
    void SetUp() override
    {
        // %1 becomes the port of the e-document peer, so the manager's address comes from the
        // company's parameters in the database, while the postal-code address comes from the
        // settings file.
        t.db.exec(QStringLiteral(
            "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cgc, uf) VALUES (1, 'F', '99888777000166', 'MS');"
            "INSERT INTO torva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,"
            " edoc_senha, mensageiro) VALUES (1, '127.0.0.1', '%1', 'g', 'u', 'p', 'M');"
            "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (1, 1, 'Campo Grande', 'MS')")
                      .arg(edoc.port()));
        // Both groups go in one call, because escreveAjustes truncates the file: a second call
        // would drop the first group.
        cgtest::escreveAjustes(pasta, QStringLiteral("[sefaz]\ntimeout_ms=3000\n")
                                          + cgtest::ajustesCep(cep.origin() + QStringLiteral("/WS/ConsultaCepWS.dll/soap/IKPWCep")));
        QSqlQuery(t.connection).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
    }

    cgtest::UiFixture t;
    QTemporaryDir pasta;
    QByteArray respostaEdoc, respostaCep;
    cgtest::HttpsPeer edoc{[this](const PeerRequest&) { return PeerResponse{200, "OK", {}, respostaEdoc}; }};
    cgtest::HttpsPeer cep{[this](const PeerRequest&) { return PeerResponse{200, "OK", {}, respostaCep}; }};
};

// Chooses the state and presses "&Prosseguir".
void prossegue(TF_SEFAZ& w)
{
    // findText gives -1 when the state is missing, which would leave the box without a choice.
    w.cmbUF->setCurrentIndex(w.cmbUF->findText(QStringLiteral("MS")));
    // The click returns only when the consult is over, so callers can check the results on the
    // next line.
    QTest::mouseClick(w.cxButton1, Qt::LeftButton);
}

TEST_F(JanelasSefaz, ConsultaInterativaEEnderecoConfirmado)
{
    // Escaped here because registro does not escape; after XML parsing the name is again the
    // literal text with its tags.
    respostaEdoc = registro(QStringLiteral("0"), QStringLiteral("<b>A & B</b>").toHtmlEscaped(), QStringLiteral("79000000")).toUtf8();
    respostaCep = cgtest::respostaCep(QStringLiteral("ConsultaCep"), {kRodovia});
    TF_SEFAZ w;
    // Registered before the consult: the steps run while ConsultaNovoCNPJ holds the window open,
    // and only then does that call return.
    t.script->expectWindow(QStringLiteral("TF_SEFAZ"), [&](QDialog&) {
        // The window opens without the result panel: 323 - 211 = 112 high. It grows to the full
        // 323 once there is an answer to show.
        EXPECT_EQ(w.size(), QSize(550, 323 - 211));
        EXPECT_TRUE(w.Panel1->isHidden());
        EXPECT_EQ(w.edDocumento->text(), kCnpj);
        EXPECT_EQ(w.LTipoDocumento->text(), QStringLiteral("CNPJ"));
        cgtest::expectScreenCentred(w);
        // Typed keys do not choose a state.
        QTest::keyClicks(w.cmbUF, QStringLiteral("sp"));
        EXPECT_EQ(w.cmbUF->currentIndex(), -1);
        prossegue(w);
        EXPECT_FALSE(w.Panel1->isHidden());
        EXPECT_EQ(w.height(), 323);
        EXPECT_EQ(w.Resultado, 0);
        EXPECT_EQ(w.LProgresso->text(), QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
        // Names from the answer are text, not markup or shortcuts.
        EXPECT_EQ(w.L_nome->text(), QStringLiteral("<b>A & B</b>"));
        EXPECT_EQ(w.L_nome->textFormat(), Qt::PlainText);
        // A single & in a button caption would mark a shortcut and vanish, so it is doubled. The
        // plain label above is expected with only one. This choice is the registry's address, the
        // second one the postal service's.
        EXPECT_EQ(w.R_endereco1->text(), QStringLiteral("<b>A && B</b> KM 12 Rural Campo Grande-MS"));
        EXPECT_EQ(w.L_cep->text(), QStringLiteral("79000-000"));
        EXPECT_EQ(w.R_endereco2->text(), QStringLiteral("Rodovia BR-163 && Anel Zona Rural Campo Grande-MS"));
        cgtest::expectCaptionsFit(w);
        cgtest::saveShot(w, QStringLiteral("U_SEFAZ"));
        w.R_endereco2->setChecked(true);
        QTest::mouseClick(w.b_confirmar, Qt::LeftButton);
    });
    EXPECT_EQ(w.ConsultaNovoCNPJ(1, kCnpj), 0);
    EXPECT_EQ(w.ModalResult(), QDialog::Accepted);
    // The ampersand is single again: the result must hold the address itself, not the caption's
    // doubled form.
    EXPECT_EQ(w.XMLCadastro.Endereco, QStringLiteral("Rodovia BR-163 & Anel"));
    EXPECT_EQ(w.XMLCadastro.Bairro, QStringLiteral("Zona Rural"));
    EXPECT_EQ(w.XMLCadastro.Cidade, QStringLiteral("Campo Grande"));
    EXPECT_EQ(w.XMLCadastro.UF, QStringLiteral("MS"));
    // The registry's "KM 12" belongs to the address that was not chosen, and the postal service
    // gives no number, so the field must stay empty.
    EXPECT_TRUE(w.XMLCadastro.Numero.isEmpty());
    // Confirming uses the address already fetched and makes no second call.
    EXPECT_EQ(cep.requests().size(), 1);
}

TEST_F(JanelasSefaz, ResultadosDaConsultaInterativa)
{
    // An unknown postal code gives 3 after one postal call, a registration without postal code
    // gives 1 with no call, and an answer that is no registration gives -1. `progresso` is checked
    // only where it is not empty.
    struct Caso {
        const char* nome;
        QString registro;
        QByteArray postal;
        int resultado, chamadasCep;
        QString progresso;
    } casos[] = {
        {"CEP desconhecido", registro(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("79000000")),
         cgtest::respostaCep(QStringLiteral("ConsultaCep"), {}), 3, 1, QStringLiteral("CEP não encontrado!")},
        {"sem CEP", registro(QStringLiteral("0"), QStringLiteral("X"), {}), {}, 1, 0, {}},
        {"sem resposta", QStringLiteral("<html/>"), {}, -1, 0, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        respostaEdoc = caso.registro.toUtf8();
        respostaCep = caso.postal;
        // The peers live through all cases, so the count must restart for each.
        cep.clearRequests();
        // Every case asks for the same CNPJ; a registration kept from the case before must not
        // stand in for the new answer.
        t.db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro"));
        TF_SEFAZ w;
        t.script->expectWindow(QStringLiteral("TF_SEFAZ"), [&](QDialog&) {
            // The question appears during the click in prossegue, so its reply has to be scripted
            // beforehand.
            if (caso.resultado == -1)
                t.script->expectMessage(QStringLiteral("Deseja efetuar nova consulta?"), QMessageBox::No);
            prossegue(w);
            if (caso.resultado == 3) {
                // The message takes the place of the second address, and the button is disabled so
                // that it cannot be confirmed as one.
                EXPECT_EQ(w.R_endereco2->text(), caso.progresso);
                EXPECT_FALSE(w.R_endereco2->isEnabled());
            }
            if (!caso.progresso.isEmpty()) {
                EXPECT_EQ(w.LProgresso->text(), caso.progresso);
            }
            // The window may already have closed itself after the "No", so it is closed only if
            // still visible. Closing without confirming gives Rejected, while the return value
            // still tells the consult's outcome.
            if (w.isVisible())
                w.Close();
        });
        EXPECT_EQ(w.ConsultaNovoCNPJ(1, kCnpj), caso.resultado);
        EXPECT_EQ(w.ModalResult(), QDialog::Rejected);
        EXPECT_EQ(cep.requests().size(), caso.chamadasCep);
    }
}

TEST_F(JanelasSefaz, PesquisaDeCep)
{
    ItemCep outro = kRodovia;
    outro.cep = QStringLiteral("79000100");
    outro.endereco = QStringLiteral("Rua 14 de Julho");
    // Answer for the search; it is replaced below before a row is chosen, because that makes a
    // different call.
    respostaCep = cgtest::respostaCep(QStringLiteral("ConsultaEndereco"), {kRodovia, outro});
    TF_CEP w;
    t.script->expectWindow(QStringLiteral("TF_CEP"), [&](QDialog&) {
        // Wider than the test's screen: placed inside it, centred where it fits.
        EXPECT_EQ(w.WindowPlacement(), cg::Placement::ScreenCentre);
        EXPECT_EQ(w.size(), QSize(822, 476));
        EXPECT_EQ(w.spnLimite->value(), 30);
        QTest::keyClicks(w.edtMunic, QStringLiteral("campo grande"));
        QTest::keyClicks(w.edtUf, QStringLiteral("ms"));
        QTest::keyClicks(w.edtEnd, QStringLiteral("br-163"));
        // F3 in an edit starts the search, and the grid is filled when the key call returns.
        QTest::keyClick(w.edtEnd, Qt::Key_F3);
        ASSERT_EQ(w.CDS->rowCount(), 2);
        EXPECT_EQ(w.CDS->item(0, 0)->text(), QStringLiteral("79000-000"));
        EXPECT_EQ(w.CDS->item(1, 1)->text(), QStringLiteral("Rua 14 de Julho"));
        // Street, district, city and state, in the operation's order, from the upper-cased edits.
        const cgtest::ChamadaCep chamada = cgtest::leChamadaCep(cep.requests().front().body);
        // Nothing was typed for the district, so it goes out empty, hence the two commas; 30 is
        // the untouched default limit.
        EXPECT_EQ(chamada.valores.mid(1, 5).join(u','), QStringLiteral("BR-163,,CAMPO GRANDE,MS,30"));
        cgtest::expectCaptionsFit(w);
        cgtest::saveShot(w, QStringLiteral("U_CEP"));
        // Return on a row consults that row's postal code through ConsultaCep, so the answer must
        // be switched before the key is pressed.
        respostaCep = cgtest::respostaCep(QStringLiteral("ConsultaCep"), {outro});
        // Row 1 is `outro`, so a window that always took the first row would give 79000-000 and
        // fail below.
        w.DBGrid1->setCurrentIndex(w.CDS->index(1, 0));
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(w.Pesquisa(), 0);
    EXPECT_EQ(w.Dados().CEP, QStringLiteral("79000-100"));
    // The last request is the consult of the chosen row, sent without the dash; the search came
    // before it.
    EXPECT_EQ(cgtest::leChamadaCep(cep.requests().last().body).valor(QStringLiteral("cep")), QStringLiteral("79000100"));

    // The same window object is opened a second time. Leaving with Escape gives -2, apart from the
    // 0 of a chosen row.
    t.script->expectWindow(QStringLiteral("TF_CEP"), [&](QDialog&) { QTest::keyClick(w.DBGrid1, Qt::Key_Escape); });
    EXPECT_EQ(w.Pesquisa(), -2);
}

} // namespace
