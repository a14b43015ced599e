/*
 * Routes the remittance and return files of a collection to the routines of the right bank. The
 * table kBancos says for each bank whether it has routines, a refusal message or nothing, and
 * arquivosDoBanco searches it for both directions. The ways to read a return all end in
 * lerRetornoLinhas and run inside lerTitulos, which puts the old titles back after an exception.
 * GerarRemessa and bsMontarRemessa share montarRemessa and differ in where the records go. Errors
 * are thrown as cg::Error, while a false result carries no message.
 */
#include "bank_slips/files/bsRemessaRetorno.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsArquivoTexto.h"
#include "bank_slips/files/bsCnab240Caixa.h"
#include "bank_slips/files/bsCnab400Caixa.h"
#include "bank_slips/files/bsCnab400Itau.h"
#include "platform/core/Errors.h"

#include <QFileInfo>

namespace {

// For a remittance the layout is the one already set in LayoutArquivo, since there is no record to
// deduce it from. With laOutro nothing is written and the result is false.
bool gerarRemessa104(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa)
{
    switch (ACobranca.LayoutArquivo) {
    case laCNAB240:
        return bsGerarRemessaCNAB240(ACobranca, Remessa);
    case laCNAB400:
        return bsGerarRemessaCNAB400(ACobranca, Remessa);
    case laOutro:
        break;
    }
    return false;
}

// Chooses the reader by the length of the first record and stores the matching layout before
// running it. An empty return counts as length 0 and ends in the exception below.
bool lerRetorno104(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno)
{
    const qsizetype tamanho = Retorno.isEmpty() ? 0 : Retorno.first().size();
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = laCNAB240;
        return bsLerRetornoCNAB240(ACobranca, Retorno);
    }
    if (tamanho == 400) {
        ACobranca.LayoutArquivo = laCNAB400;
        return bsLerRetornoCNAB400(ACobranca, Retorno);
    }
    ACobranca.LayoutArquivo = laOutro;
    throw cg::Error(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
}

// What a bank does with each file.
enum class Arquivos {
    Proprios,      // its own routines
    Indisponiveis, // both fail with the bank's message
    Nenhum,        // both do nothing and return false
};

// One row of kBancos, filled by position, so the order of the fields matters. A row marked
// Proprios must give both routines, because they are called without a null test. The class code
// and the displayed code are separate fields as they can differ: class 275 shows "356" in its
// messages.
struct ArquivosBanco {
    const char* classe;       // three-digit code of the rule class
    Arquivos arquivos;
    bsRotinaRemessa remessa = nullptr;
    bsRotinaRetorno retorno = nullptr;
    const char* codigo = nullptr; // code and name that the messages show
    const char* nome = nullptr;
    bool retornoDizRemessa = false; // the return message speaks of the remittance
};

const ArquivosBanco kBancos[] = {
    {"341", Arquivos::Proprios, bsGerarRemessa341, bsLerRetorno341},
    {"653", Arquivos::Proprios, bsGerarRemessa653, bsLerRetorno653},
    {"104", Arquivos::Proprios, gerarRemessa104, lerRetorno104},
    {"001", Arquivos::Indisponiveis, nullptr, nullptr, "001", "Banco do Brasil SA"},
    {"004", Arquivos::Indisponiveis, nullptr, nullptr, "004", "BANCO DO NORDESTE"},
    {"021", Arquivos::Indisponiveis, nullptr, nullptr, "021", "BANESTES"},
    {"033", Arquivos::Indisponiveis, nullptr, nullptr, "033", "Santander"},
    {"212", Arquivos::Indisponiveis, nullptr, nullptr, "212", " Banco Original S/A"},
    {"246", Arquivos::Indisponiveis, nullptr, nullptr, "246", "ABC do Brasil"},
    {"275", Arquivos::Indisponiveis, nullptr, nullptr, "356", "Banco Real S.A."},
    {"347", Arquivos::Indisponiveis, nullptr, nullptr, "347", "SUDAMERIS", true},
    {"356", Arquivos::Indisponiveis, nullptr, nullptr, "356", "Banco Real ABN AMRO"},
    {"399", Arquivos::Indisponiveis, nullptr, nullptr, "399", "HSBC"},
    {"409", Arquivos::Indisponiveis, nullptr, nullptr, "409", "UNIBANCO"},
    {"422", Arquivos::Indisponiveis, nullptr, nullptr, "422", "Banco Safra"},
    {"453", Arquivos::Indisponiveis, nullptr, nullptr, "453", "BANCO RURAL"},
    {"479", Arquivos::Indisponiveis, nullptr, nullptr, "479", "Bank Boston"},
    {"594", Arquivos::Indisponiveis, nullptr, nullptr, "594", "ASA SCD."},
    {"604", Arquivos::Indisponiveis, nullptr, nullptr, "604", "BANCO INDUSTRIAL DO BRASIL", true},
    {"643", Arquivos::Indisponiveis, nullptr, nullptr, "643", "Banco Pine S/A"},
    {"745", Arquivos::Indisponiveis, nullptr, nullptr, "745", "CITIBANK"},
    {"094", Arquivos::Nenhum},
    {"133", Arquivos::Nenhum},
    {"224", Arquivos::Nenhum},
    {"237", Arquivos::Nenhum},
    {"274", Arquivos::Nenhum},
    {"329", Arquivos::Nenhum},
    {"336", Arquivos::Nenhum},
    {"457", Arquivos::Nenhum},
    {"707", Arquivos::Nenhum},
    {"748", Arquivos::Nenhum},
    {"756", Arquivos::Nenhum},
};

// The files of the bank whose rule class is `classe` ("TbsBanco" + the code): fails when no rule
// class has that name, and with `semOperacao` when the class has no file routines.
const ArquivosBanco& arquivosDoBanco(const QString& classe, const QString& codigo, const char* semOperacao)
{
    // Tested before the table so that an unknown bank and a known bank without a row get different
    // messages. The created rule object serves just for this test.
    if (!bsCriarClasseBanco(classe))
        throw cg::Error(QStringLiteral("Processamento de arquivos remessa / retorno para o banco %1 "
                                       "não está disponível").arg(codigo));
    // The row is found by full class name, "TbsBanco" plus its code, as in "TbsBanco341". The
    // reference returned points into the static table and stays valid.
    for (const ArquivosBanco& banco : kBancos)
        if (classe == QLatin1String("TbsBanco") + QLatin1String(banco.classe))
            return banco;
    // The caller's text must contain %1, which receives the bank code.
    throw cg::Error(QString::fromUtf8(semOperacao).arg(codigo));
}

// Runs a reading of a return into the collection's titles. When it fails, the titles are those the
// collection had before the call: a partly read file never passes for a complete one.
template <class Leitura>
bool lerTitulos(TbsCobranca& ACobranca, Leitura&& leitura)
{
    // The swap empties the collection and keeps the old titles aside. On a normal return, true or
    // false, they go away with this local list; just an exception brings them back.
    TbsTituloList anteriores;
    anteriores.Swap(ACobranca.Titulos);
    try {
        return leitura();
    } catch (...) {
        // After this swap the partly read titles are in the local list. LayoutArquivo and
        // TipoMovimento are not restored and keep what the reading had set.
        ACobranca.Titulos.Swap(anteriores);
        throw;
    }
}

// Builds the refusal text. retornoDizRemessa matters for a return alone: bank 347 then gets the
// wording "arquivo remessa" in both directions.
QString mensagemIndisponivel(const ArquivosBanco& banco, bool remessa)
{
    const QString texto = remessa ? QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                          : banco.retornoDizRemessa
                              ? QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2")
                              : QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2");
    // Both values go in through one call of arg, so a percent sign in a name would not be taken
    // for a placeholder.
    return texto.arg(QLatin1String(banco.codigo), QString::fromUtf8(banco.nome));
}

} // namespace

namespace {

// The remittance's records into `Remessa`; false when the bank writes none.
bool montarRemessa(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa)
{
    // This test must come first, because the bank is taken from title 0 below.
    if (ACobranca.Titulos.Count() == 0)
        throw cg::Error(QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    // A test remittance keeps its type; any other movement becomes a plain remittance. The change
    // stays in the collection even if a later step throws.
    if (ACobranca.TipoMovimento != tmRemessa && ACobranca.TipoMovimento != tmRemessaTeste)
        ACobranca.TipoMovimento = tmRemessa;
    // One file goes to one bank, so the first title decides for all; the other titles' banks are
    // not compared with it here.
    const QString codigo =
        FormatarCampo(ACobranca.Titulos[0]->Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
    const ArquivosBanco& banco = arquivosDoBanco(bsNomeClasseBanco(codigo), codigo,
                                                 "A geração de arquivo remessa para o banco %1 não está disponível");
    switch (banco.arquivos) {
    case Arquivos::Proprios:
        return banco.remessa(ACobranca, Remessa);
    case Arquivos::Indisponiveis:
        throw cg::Error(mensagemIndisponivel(banco, true));
    case Arquivos::Nenhum:
        break;
    }
    return false;
}

} // namespace

// Collects the remittance as lines in memory. The list is cleared at the start, and again on
// false, so that records handed over before the routine gave up do not remain.
bool bsMontarRemessa(TbsCobranca& ACobranca, QStringList& Remessa)
{
    Remessa.clear();
    bsSaidaLinhas saida(Remessa);
    if (montarRemessa(ACobranca, saida))
        return true;
    Remessa.clear();
    return false;
}

namespace {

// Checks the header record, sets layout and movement from it and calls the bank's reader. The
// titles are emptied first, so a false result leaves the collection without titles.
bool lerRetornoLinhas(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno)
{
    ACobranca.Titulos.Clear();
    // Fewer than three records are not examined at all, and the result is false without a message.
    if (Retorno.size() < 3)
        return false;
    const bsLinha cabecalho = Retorno.first();
    QString codigo;
    if (cabecalho.size() == 240) {
        ACobranca.LayoutArquivo = laCNAB240;
        // Offsets count from zero: 142 is column 143 of the 240-column header, which must hold '2'
        // for a return. The bank code comes from columns 1 to 3.
        if (cabecalho.at(142) != u'2')
            throw cg::Error(ACobranca.NomeArquivo
                            + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        codigo = cabecalho.mid(0, 3);
    } else if (cabecalho.size() == 400) {
        ACobranca.LayoutArquivo = laCNAB400;
        // The 400-column header must begin with these 19 characters; the bank code is then read at
        // offset 76, columns 77 to 79.
        if (!cabecalho.startsWith(QLatin1StringView("02RETORNO01COBRANCA")))
            throw cg::Error(ACobranca.NomeArquivo
                            + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
        codigo = cabecalho.mid(76, 3);
    } else {
        ACobranca.LayoutArquivo = laOutro;
        throw cg::Error(ACobranca.NomeArquivo
                        + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    }
    // Set once the header has been accepted; a movement of another kind, including a test return,
    // is replaced.
    ACobranca.TipoMovimento = tmRetorno;
    const ArquivosBanco& banco = arquivosDoBanco(QStringLiteral("TbsBanco") + codigo, codigo,
                                                 "O processamento de arquivo retorno do banco %1 não está disponível");
    switch (banco.arquivos) {
    case Arquivos::Proprios:
        return banco.retorno(ACobranca, Retorno);
    case Arquivos::Indisponiveis:
        throw cg::Error(mensagemIndisponivel(banco, false));
    case Arquivos::Nenhum:
        break;
    }
    return false;
}

} // namespace

bool bsLerRetornoLinhas(TbsCobranca& ACobranca, const QStringList& Retorno)
{
    return lerTitulos(ACobranca, [&] { return lerRetornoLinhas(ACobranca, Retorno); });
}

namespace {

bool lerRetornoBytes(TbsCobranca& ACobranca, const QByteArray& conteudo)
{
    // Windows-1252 bytes are read in place; a file with a byte-order mark is text of another
    // encoding, read through its lines.
    if (bsTemMarcaDeOrdem(conteudo))
        return lerRetornoLinhas(ACobranca, bsSepararLinhas(conteudo));
    return lerRetornoLinhas(ACobranca, bsLinhasRetorno(conteudo));
}

} // namespace

bool bsLerRetornoBytes(TbsCobranca& ACobranca, const QByteArray& conteudo)
{
    return lerTitulos(ACobranca, [&] { return lerRetornoBytes(ACobranca, conteudo); });
}

// The check for the file runs inside lerTitulos too, so a wrong name also leaves the previous
// titles in place.
bool TbsCobranca::LerRetorno()
{
    return lerTitulos(*this, [this] {
        if (!QFileInfo(NomeArquivo).isFile())
            throw cg::Error(QStringLiteral("O arquivo %1 não foi localizado").arg(NomeArquivo));
        return lerRetornoBytes(*this, bsCarregarBytes(NomeArquivo));
    });
}

bool TbsCobranca::GerarRemessa()
{
    // The records go to the file as they are made; it replaces the named file once complete.
    bsSaidaArquivo remessa(NomeArquivo);
    // Leaving before Concluir means that the named file is not replaced when the bank writes
    // nothing.
    if (!montarRemessa(*this, remessa))
        return false;
    remessa.Concluir();
    return true;
}
