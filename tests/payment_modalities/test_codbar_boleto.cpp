// Slip bar codes and typed lines: the entry check, the split by a bank's layout rows and the
// layout-field grid.
#include "payment_modalities/core/U_CodBarBoleto.h"
#include "tests/platform/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kErroQuantidadeBarra = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
const QString kErroQuantidadeLinha = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
// A typed line can end in this message too: once its three field digits agree, the bar code
// rebuilt from it still has its own digit to pass.
const QString kErroDigitoGeral =
    QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
const QString kErroDacs = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");

struct Boleto {
    QString codigo, linha;
};
// Each pair is one slip in both forms. The typed line puts the free field first and the due factor
// and value last: 3419 10900 8, 0000081005 1, 7123457000 1, then the general digit 8 and
// 10210000012345. The digits after the first three groups are their check digits, which the bar
// code does not carry.
const Boleto kBoletos[] = {
    {"34198102100000123451090000000810057123457000", "34191090080000081005171234570001810210000012345"},
    {"00193373700000001000500940144816060680935031", "00190500954014481606906809350314337370000000100"},
    {"74896111800012345671125200001007100512345100", "74891125290000100710305123451006611180001234567"},
    {"04191100000000000992112341234567000012344000", "04192112304123456700000123440000110000000000099"},
};

// Counts positions from 1, as the layout rows do, and needs one that lies inside the text. The
// text is taken by value, so the shared slips above stay unchanged.
QString troca(QString texto, int posicao, QChar c)
{
    texto[posicao - 1] = c;
    return texto;
}

// Tells the split which columns to convert to numbers. It matches upper-case names only, yet rows
// naming "valor_documento" are converted in the tests below, so the split must hand it the name in
// upper case.
bool numerica(const QString& coluna)
{
    return coluna == u"VALOR_DOCUMENTO" || coluna == u"CODIGO_EMPRESA_LOCAL";
}

// The layout of bank 341's bar code.
const QList<LinhaLayout> kLayout341 = {
    {1, "CODIGO_BANCO", 1, 3, "Banco"},          {2, "MOEDA", 4, 1, "Moeda"},
    {3, "DIGITO_CODIGO_BARRA", 5, 1, "Dígito"},  {4, "FATOR_VENCIMENTO", 6, 4, "Fator"},
    {5, "VALOR_DOCUMENTO", 10, 10, "Valor"},     {6, "CAMPO_LIVRE", 20, 25, "Campo livre"},
};

// Looks a column up by its exact upper-case name. A missing one marks the test as failed but lets
// it run on with an invalid value, so the later checks still report.
QVariant valor(const Desmembramento& d, const QString& coluna)
{
    for (const ValorCampo& v : d.valores)
        if (v.coluna == coluna)
            return v.valor;
    ADD_FAILURE() << "sem " << coluna.toStdString();
    return {};
}

TEST(EntradaBoleto, CadaFormaValidaDaOCodigoDeBarras)
{
    for (const Boleto& b : kBoletos) {
        const EntradaBoleto barra = VerificaEntradaBoleto(b.codigo, TipoEntradaBoleto::CodigoBarra);
        const EntradaBoleto linha = VerificaEntradaBoleto(b.linha, TipoEntradaBoleto::LinhaDigitavel);
        EXPECT_FALSE(barra.recusa) << b.codigo.toStdString();
        EXPECT_FALSE(linha.recusa) << b.linha.toStdString();
        EXPECT_EQ(barra.codigoBarra, b.codigo);
        EXPECT_EQ(linha.codigoBarra, b.codigo);
    }
}

TEST(EntradaBoleto, RecusasDizemOQueEstaErrado)
{
    const QString codigo = kBoletos[0].codigo;
    const QString linha = kBoletos[0].linha;
    struct Caso {
        QString entrada;
        TipoEntradaBoleto tipo;
        QString texto;
    };
    // Each altered digit aims at one check. Position 5 of the code and position 33 of the line
    // hold the general digit, position 10 of the line is the first field's check digit, and
    // position 47 is the last digit of the value. Each form given as the other type fails on its
    // length, 47 against 44.
    const Caso casos[] = {
        {codigo.left(43), TipoEntradaBoleto::CodigoBarra, kErroQuantidadeBarra},
        {codigo + u'0', TipoEntradaBoleto::CodigoBarra, kErroQuantidadeBarra},
        {troca(codigo, 20, u'A'), TipoEntradaBoleto::CodigoBarra, kErroQuantidadeBarra},
        {troca(codigo, 5, u'7'), TipoEntradaBoleto::CodigoBarra, kErroDigitoGeral},
        {linha, TipoEntradaBoleto::CodigoBarra, kErroQuantidadeBarra},
        {linha.left(46), TipoEntradaBoleto::LinhaDigitavel, kErroQuantidadeLinha},
        {linha + u'0', TipoEntradaBoleto::LinhaDigitavel, kErroQuantidadeLinha},
        {troca(linha, 40, u'x'), TipoEntradaBoleto::LinhaDigitavel, kErroQuantidadeLinha},
        {codigo, TipoEntradaBoleto::LinhaDigitavel, kErroQuantidadeLinha},
        {troca(linha, 10, u'0'), TipoEntradaBoleto::LinhaDigitavel, kErroDacs},
        // Beyond the three fields only the bar code's own digit sees a change.
        {troca(linha, 33, u'7'), TipoEntradaBoleto::LinhaDigitavel, kErroDigitoGeral},
        {troca(linha, 47, u'9'), TipoEntradaBoleto::LinhaDigitavel, kErroDigitoGeral},
    };
    for (const Caso& c : casos) {
        const EntradaBoleto e = VerificaEntradaBoleto(c.entrada, c.tipo);
        ASSERT_TRUE(e.recusa) << c.entrada.toStdString();
        EXPECT_EQ(*e.recusa, Recusa::erro(c.texto)) << c.entrada.toStdString();
        // A refusal never hands over a code, so a caller cannot store one that failed.
        EXPECT_TRUE(e.codigoBarra.isEmpty());
    }
}

TEST(DesmembraPorLayout, CodigoDeBarrasDoBanco341)
{
    // The value column is read in cents, so 0000012345 becomes 123.45. The factor and the free
    // field stay text, since the callback does not name them, and so keep their digits as they
    // stand.
    const Desmembramento d = DesmembraPorLayout(kLayout341, kBoletos[0].codigo, numerica);
    ASSERT_FALSE(d.recusa) << d.recusa->texto.toStdString();
    ASSERT_EQ(d.valores.size(), 6);
    EXPECT_EQ(valor(d, "CODIGO_BANCO"), QVariant("341"));
    EXPECT_EQ(valor(d, "MOEDA"), QVariant("9"));
    EXPECT_EQ(valor(d, "DIGITO_CODIGO_BARRA"), QVariant("8"));
    EXPECT_EQ(valor(d, "FATOR_VENCIMENTO"), QVariant("1021"));
    EXPECT_DOUBLE_EQ(valor(d, "VALOR_DOCUMENTO").toDouble(), 123.45);
    EXPECT_EQ(valor(d, "CAMPO_LIVRE"), QVariant("1090000000810057123457000"));

    // The same rows split another bank's code: positions alone decide the pieces, and the bank
    // number inside the code is not compared with anything.
    const Desmembramento d041 = DesmembraPorLayout(kLayout341, kBoletos[3].codigo, numerica);
    EXPECT_EQ(valor(d041, "FATOR_VENCIMENTO"), QVariant("1000"));
    EXPECT_DOUBLE_EQ(valor(d041, "VALOR_DOCUMENTO").toDouble(), 0.99);
}

TEST(DesmembraPorLayout, OsTextosDasColunasSaoIndependentes)
{
    // The texts of one split share their storage: each outlives the split and the others, and
    // changing one changes none of the others.
    QString banco, moeda, campoLivre;
    {
        // The split lives only in this block, so the three texts are read after it has been
        // destroyed.
        const Desmembramento d = DesmembraPorLayout(kLayout341, kBoletos[0].codigo, numerica);
        banco = valor(d, "CODIGO_BANCO").toString();
        moeda = valor(d, "MOEDA").toString();
        campoLivre = valor(d, "CAMPO_LIVRE").toString();
    }
    // Growing this text in place would run over the characters that follow "341" in the code,
    // where the "9" of the currency stands.
    banco += u"-9999";
    EXPECT_EQ(banco, u"341-9999");
    EXPECT_EQ(moeda, u"9");
    moeda.prepend(u"00000");
    moeda.clear();
    EXPECT_EQ(campoLivre, u"1090000000810057123457000");
    // The free field ends where the code ends, so appending must move it to storage of its own: 25
    // + 100 = 125 characters, with the first 25 unchanged.
    campoLivre.append(QString(100, u'7'));
    EXPECT_EQ(campoLivre.size(), 125);
    EXPECT_EQ(campoLivre.left(25), u"1090000000810057123457000");
}

TEST(DesmembraPorLayout, PedacosDeUmaColunaSeJuntamAntesDaConversao)
{
    // Rows out of order, names as typed in the registry, columns named twice.
    const QList<LinhaLayout> linhas = {
        {4, "campo_livre", 25, 20, ""}, {3, "Campo_Livre", 20, 5, ""},
        {2, "valor_documento", 15, 5, ""}, {1, "VALOR_DOCUMENTO", 10, 5, ""},
        {5, "codigo_empresa_local", 1, 3, ""},
    };
    // Pieces are joined by ORDEM, not by their place in the list. Rows 1 and 2 give "00000" and
    // "12345", hence 0000012345 and 123.45; joined in list order they would read 1234500000. Names
    // that differ only in case are one column.
    const Desmembramento d = DesmembraPorLayout(linhas, kBoletos[0].codigo, numerica);
    ASSERT_FALSE(d.recusa);
    EXPECT_EQ(valor(d, "CAMPO_LIVRE"), QVariant("1090000000810057123457000"));
    EXPECT_DOUBLE_EQ(valor(d, "VALOR_DOCUMENTO").toDouble(), 123.45);
    // Only the value is divided by 100; the company code is a number taken whole.
    EXPECT_DOUBLE_EQ(valor(d, "CODIGO_EMPRESA_LOCAL").toDouble(), 341);

    // A typed line is split as typed, by its own rows.
    const QList<LinhaLayout> daLinha = {{1, "CODIGO_BANCO", 1, 3, ""}, {2, "VALOR_DOCUMENTO", 38, 10, ""}};
    // Positions refer to the text given, so in the 47-digit line the value is found at 38 to 47
    // instead of 10 to 19.
    const Desmembramento l = DesmembraPorLayout(daLinha, kBoletos[0].linha, numerica);
    EXPECT_EQ(valor(l, "CODIGO_BANCO"), QVariant("341"));
    EXPECT_DOUBLE_EQ(valor(l, "VALOR_DOCUMENTO").toDouble(), 123.45);

    EXPECT_TRUE(DesmembraPorLayout({}, kBoletos[0].codigo, numerica).valores.isEmpty());

    // Numbers of more digits than a double holds exactly round as their text reads.
    for (const int tamanho : {15, 17, 18, 19, 25}) {
        const Desmembramento longo =
            DesmembraPorLayout({{1, "VALOR_DOCUMENTO", 20, tamanho, ""}}, kBoletos[0].codigo, numerica);
        // A double holds whole numbers exactly only up to 2^53, about 16 digits, and 25 digits do
        // not fit a 64-bit integer either. The expected value converts the whole text once and
        // then divides, so adding digit by digit with a rounding at each step could differ in the
        // last bit.
        EXPECT_EQ(valor(longo, "VALOR_DOCUMENTO").toDouble(),
                  kBoletos[0].codigo.mid(19, tamanho).toDouble() / 100) << tamanho;
    }
}

TEST(DesmembraPorLayout, Recusas)
{
    struct Caso {
        QList<LinhaLayout> linhas;
        QString entrada;
        QString texto;
    };
    // The layout reaches position 20 + 25 - 1 = 44, so a code of 40 is too short. One bad row
    // refuses the whole split, even after six good ones. Position 2147483647 with size 1 must be
    // refused without first adding the two in 32 bits. An empty piece is refused at position 46 of
    // a 44-digit code, while position 45 is accepted in a later test.
    const Caso casos[] = {
        {kLayout341, kBoletos[0].codigo.left(40),
         "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
         "Existem campos parametrizados que vão até a posição 44 e o código de barras informado possui apenas 40 "
         "posições."},
        {kLayout341 + QList<LinhaLayout>{{7, "VALOR", 10, 10, ""}}, kBoletos[0].codigo,
         "Campo VALOR da configuração do banco não pode ser preenchido pelo código de barras!"},
        {{{1, "", 1, 3, ""}}, kBoletos[0].codigo,
         "Campo  da configuração do banco não pode ser preenchido pelo código de barras!"},
        {{{1, "CODIGO_BANCO", 1, 3, ""}, {2, "VALOR_DOCUMENTO", 1, 5, ""}}, "34A98", "'34A98' não é um valor numérico válido."},
        {{{1, "codigo_empresa_local", 1, 4, ""}}, "1 23", "'1 23' não é um valor numérico válido."},
        // Refused before the text column after it is made.
        {{{1, "VALOR_DOCUMENTO", 1, 5, ""}, {2, "CODIGO_BANCO", 1, 3, ""}}, "34A98", "'34A98' não é um valor numérico válido."},
        // Positions and sizes outside the code (one would overflow the end's sum).
        {{{1, "CODIGO_BANCO", 1, 3, ""}, {2, "CAMPO_LIVRE", 2147483647, 1, ""}}, kBoletos[0].codigo,
         "Linha de layout 2: posição ou tamanho fora do código."},
        {{{3, "CAMPO_LIVRE", 20, 2147483647, ""}}, kBoletos[0].codigo, "Linha de layout 3: posição ou tamanho fora do código."},
        {{{4, "CAMPO_LIVRE", 0, 3, ""}}, kBoletos[0].codigo, "Linha de layout 4: posição ou tamanho fora do código."},
        {{{5, "CAMPO_LIVRE", -2147483647 - 1, 3, ""}}, kBoletos[0].codigo, "Linha de layout 5: posição ou tamanho fora do código."},
        {{{6, "CAMPO_LIVRE", 1, -1, ""}}, kBoletos[0].codigo, "Linha de layout 6: posição ou tamanho fora do código."},
        {{{7, "CAMPO_LIVRE", 46, 0, ""}}, kBoletos[0].codigo, "Linha de layout 7: posição ou tamanho fora do código."},
    };
    for (const Caso& c : casos) {
        const Desmembramento d = DesmembraPorLayout(c.linhas, c.entrada, numerica);
        ASSERT_TRUE(d.recusa) << c.texto.toStdString();
        EXPECT_EQ(*d.recusa, Recusa::erro(c.texto));
        // Rows read before the failing one are discarded too: "34A" was fine as a bank code, yet
        // it is not returned.
        EXPECT_TRUE(d.valores.isEmpty());
    }
}

// The modality row as the window edits it: one row of a query in edit state.
struct LinhaModalidade : cgtest::UiFixture {
    // The row comes from casts alone, without a table, so each column has a known type and length.
    // The starting values differ from what the slips would give, which makes an overwritten column
    // easy to tell from an untouched one.
    std::unique_ptr<cg::Query> q = query(
        "SELECT CAST('237' AS varchar(3)) codigo_banco, CAST('1' AS varchar(1)) moeda,"
        "       CAST(NULL AS varchar(1)) digito_codigo_barra, CAST('0001' AS varchar(4)) fator_vencimento,"
        "       CAST(10.5 AS numeric(15,2)) valor_documento, CAST('antigo' AS varchar(25)) campo_livre,"
        "       CAST('09' AS varchar(3)) carteira, CAST(NULL AS varchar(20)) nosso_numero,"
        "       CAST(7 AS numeric) codigo_empresa_local, CAST(99 AS numeric(15,2)) valor");
    LinhaModalidade()
    {
        // The row must be loaded before it can be put in edit state, and the functions under test
        // write to its fields.
        q->Open();
        q->Edit();
    }
    // Returns the value as a variant so that a test can tell NULL from an empty text or 0.
    QVariant v(const char* coluna) { return q->FieldValues(QString::fromLatin1(coluna)); }
};

TEST(DesmembraCodBarraBoleto, EscreveAsColunasDaLinhaOuNada)
{
    LinhaModalidade m;
    // The third row starts just past the 44 digits with size 0: it names its column but yields no
    // text.
    const QList<LinhaLayout> linhas = {{1, "codigo_banco", 1, 3, ""}, {2, "VALOR_DOCUMENTO", 10, 10, ""},
                                       {3, "CODIGO_EMPRESA_LOCAL", 45, 0, ""}};
    EXPECT_FALSE(DesmembraCodBarraBoleto(*m.q, linhas, kBoletos[0].codigo));
    EXPECT_EQ(m.v("codigo_banco").toString(), QStringLiteral("341"));
    EXPECT_DOUBLE_EQ(m.v("valor_documento").toDouble(), 123.45);
    EXPECT_TRUE(m.v("codigo_empresa_local").isNull()); // named, cleared, given nothing
    // A column that no row names keeps its value.
    EXPECT_EQ(m.v("campo_livre").toString(), QStringLiteral("antigo"));

    // A refusal, or no rows, leaves the row as it was.
    const QList<LinhaLayout> ruins = {{1, "CAMPO_LIVRE", 1, 3, ""}, {2, "VALOR_DOCUMENTO", 4, 3, ""}};
    const auto recusa = DesmembraCodBarraBoleto(*m.q, ruins, QStringLiteral("abcdef"));
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->texto, QStringLiteral("'def' não é um valor numérico válido."));
    EXPECT_EQ(m.v("campo_livre").toString(), QStringLiteral("antigo"));
    EXPECT_DOUBLE_EQ(m.v("valor_documento").toDouble(), 123.45);
    // Without rows there is nothing to clear or write, and that is no refusal: the bank stays 341
    // although this slip is of bank 001.
    EXPECT_FALSE(DesmembraCodBarraBoleto(*m.q, {}, kBoletos[1].codigo));
    EXPECT_EQ(m.v("codigo_banco").toString(), QStringLiteral("341"));
}

TEST(CamposGrid, MontaELeDeVolta)
{
    LinhaModalidade m;
    m.q->FieldByName("valor_documento").setAsFloat(1234.5);
    // The grid follows ORDEM, so row 1 comes first though it is listed fourth. The two free field
    // rows give one line showing the column's whole value, and VALOR gets no line because a bar
    // code may not fill it.
    const QList<LinhaLayout> linhas = {
        {5, "CAMPO_LIVRE", 30, 15, "Campo livre"}, {2, "valor_documento", 10, 10, "Valor"},
        {4, "CAMPO_LIVRE", 20, 10, "Campo livre"}, {1, "NOSSO_NUMERO", 1, 3, "Nosso número"},
        {3, "VALOR", 10, 10, "Valor do título"},  {6, "CODIGO_EMPRESA_LOCAL", 1, 1, "Empresa"},
    };
    // NULL shows as a single blank, numbers take a decimal comma without group dots, and the
    // column name keeps the case in which the layout has it.
    const QList<CampoGrid> esperado = {
        {"Nosso número", " ", "NOSSO_NUMERO"}, {"Valor", "1234,5", "valor_documento"},
        {"Campo livre", "antigo", "CAMPO_LIVRE"}, {"Empresa", "7", "CODIGO_EMPRESA_LOCAL"},
    };
    EXPECT_EQ(MontaCamposGrid(linhas, *m.q), esperado);

    EXPECT_FALSE(SetaValorCampoGrid(*m.q, {"Valor", "1.234,56", "valor_documento"}));
    EXPECT_DOUBLE_EQ(m.v("valor_documento").toDouble(), 1234.56);
    // Blank text clears the column to NULL, for text and number columns alike, so the blank shown
    // for NULL goes back as NULL.
    EXPECT_FALSE(SetaValorCampoGrid(*m.q, {"Campo livre", "  ", "CAMPO_LIVRE"}));
    EXPECT_TRUE(m.v("campo_livre").isNull());
    EXPECT_FALSE(SetaValorCampoGrid(*m.q, {"Empresa", " ", "CODIGO_EMPRESA_LOCAL"}));
    EXPECT_TRUE(m.v("codigo_empresa_local").isNull());
    // A text column keeps its leading zeros, and its name is found in lower case as well.
    EXPECT_FALSE(SetaValorCampoGrid(*m.q, {"Nosso número", "00123", "nosso_numero"}));
    EXPECT_EQ(m.v("nosso_numero").toString(), QStringLiteral("00123"));
    // A column that a bar code may not fill is passed over without a refusal, and its 99 stays.
    EXPECT_FALSE(SetaValorCampoGrid(*m.q, {"Valor do título", "1", "VALOR"}));
    EXPECT_DOUBLE_EQ(m.v("valor").toDouble(), 99);

    const auto recusa = SetaValorCampoGrid(*m.q, {"Valor", "12a", "VALOR_DOCUMENTO"});
    ASSERT_TRUE(recusa);
    EXPECT_EQ(*recusa, Recusa::erro("Atenção! O valor \"12a\" do campo Valor não é um número válido!"));
    // The value from the earlier accepted edit remains, since the text is checked before the
    // column is written.
    EXPECT_DOUBLE_EQ(m.v("valor_documento").toDouble(), 1234.56);
}

// Values typed in the grid are read as the grid shows them: decimal comma, "." only between groups
// of three digits. Any other text is refused and the column keeps its value.
TEST(CamposGrid, NumerosDigitadosNaFormaBrasileira)
{
    struct Caso {
        const char* texto;
        std::optional<double> valor; // none: refused
    };
    // With a dot, every group after the first needs exactly three digits: "123.456" is 123456, but
    // "1.23" and "12.34,5" are refused. Blanks around the number are dropped and blanks inside it
    // are not. The whole part may be missing, as in ",5", but a lone sign or comma is no number.
    const Caso casos[] = {
        {"1.234", 1234},          // once stored as 1,234
        {"1234,5", 1234.5},       {"1.234,5", 1234.5},      {"1.234.567,89", 1234567.89},
        {" 12,30 ", 12.3},        {"-0,5", -0.5},           {"0", 0},
        {",5", 0.5},              {"123.456", 123456},
        {"1234.5", std::nullopt}, {"1.23", std::nullopt},   {"12.34,5", std::nullopt},
        {"1,234,5", std::nullopt}, {"1.234.", std::nullopt}, {"1e3", std::nullopt},
        {"-", std::nullopt},      {",", std::nullopt},      {"1 234", std::nullopt},
    };
    LinhaModalidade m;
    for (const Caso& c : casos) {
        // Every case starts from 10.5, so a refused text must leave exactly that, and a value
        // accepted in one case cannot pass for the result of the next.
        m.q->FieldByName("valor_documento").setAsFloat(10.5);
        const auto recusa = SetaValorCampoGrid(*m.q, {"Valor", QString::fromUtf8(c.texto), "VALOR_DOCUMENTO"});
        EXPECT_EQ(bool(recusa), !c.valor) << c.texto;
        EXPECT_DOUBLE_EQ(m.v("valor_documento").toDouble(), c.valor.value_or(10.5)) << c.texto;
    }
    // Any numeric column reads the same form.
    EXPECT_FALSE(SetaValorCampoGrid(*m.q, {"Empresa", "1.005", "CODIGO_EMPRESA_LOCAL"}));
    // The dot groups thousands here too: "1.005" is 1005, not a fraction just above 1.
    EXPECT_EQ(m.v("codigo_empresa_local").toLongLong(), 1005);
}

} // namespace
