/*
 * Ties the bank, barcode-type and payment-code boxes of the banks' tabs to their buttons and
 * labels, and checks the code a box holds. A box's entry in the tables names a check variant,
 * which selects what happens on an empty box, an unknown code or a database failure. The checks
 * take codes from the dataset's row, look them up, write names into display columns while the row
 * is in edit, and return messages, focus and labels for the window to act on. With gravaLinha
 * false the stored columns stay untouched. The remaining functions supply lookup statements, two
 * of them built from constant tables.
 */
#include "payment_modalities/core/U_PesquisasModalidade.h"

#include "framework/routines/U_RotinasBanco.h"
#include "payment_modalities/core/U_RegrasModalidade.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace {

using V = VerificaBanco;

bool editando(const cg::Query& q) { return q.State() == cg::dsInsert || q.State() == cg::dsEdit; }

cg::Field& campo(cg::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)); }

// A display column is written in any showing; the window's row must be in edit.
void escreve(cg::Query& q, const char* nome, const QVariant& valor)
{
    // Lets the checks run on a row that is only being shown: the lookup takes place, and the write
    // is skipped.
    if (!editando(q))
        return;
    cg::Field& f = campo(q, nome);
    // Nullness is compared apart from the value, since a null and an empty text can compare equal
    // although the field should change from one to the other.
    if (f.Value() != valor || f.IsNull() != valor.isNull())
        f.setValue(valor);
}

// Null and 0 are the same "no bank".
qint64 codigoOuZero(const cg::Field& f) { return f.IsNull() ? 0 : f.AsInteger(); }

// Runs `f`; with `ignora`, a failure of the database leaves things as they were.
template <typename F>
bool tenta(bool ignora, F f)
{
    // Without `ignora` a failure reaches the caller as an exception.
    if (!ignora) {
        f();
        return true;
    }
    try {
        f();
        return true;
    } catch (const cg::Abort&) {
        // An Abort passes even when failures are ignored. Handlers are tried in order, so this one
        // has to stay ahead of the general one.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

const QString kRotuloVazio;

} // namespace

const QList<MembroBancoFornecedor>& MembrosBancoFornecedor()
{
    // Built on the first call and not changed afterwards, so the pointers MembroBanco returns into
    // it stay valid.
    static const QList<MembroBancoFornecedor> membros = [] {
        // The defaults fit the K entries, which have neither a label nor a barcode-type box. The S
        // entries give both. A non-empty last argument names another box of the table, as DBEdit26
        // does with DBEdit19.
        const auto m = [](const char* edit, const char* botao, V v, const char* rotulo = "", const char* tipo = "",
                          const char* exitDe = "") {
            return MembroBancoFornecedor{QString::fromLatin1(edit), QString::fromLatin1(botao), v,
                                         QString::fromLatin1(rotulo), QString::fromLatin1(tipo), QString::fromLatin1(exitDe)};
        };
        // The first name of an entry is the key MembroBanco searches by, so it must occur once.
        // The variant is chosen per box, not per bank: one tab can hold a K box for a credit and
        // an S box for a collection document.
        return QList<MembroBancoFornecedor>{
            // Bradesco, older layout
            m("DBEdit19", "SpeedButton2", V::K1),
            m("DBEdit26", "SpeedButton3", V::Nenhuma, "", "", "DBEdit19"),
            m("edBanco", "B_Banco_Pagfor", V::S1, "lbbanco", "dbtTipoCodBar"),
            m("DBEdit115", "SpeedButton4", V::K3),
            // HSBC
            m("DBEdit6", "SpeedButton8", V::K2),
            m("DBEdit13", "SpeedButton10", V::S1, "Label21", "dbtTipoCodBarHSBC"),
            // Banco do Brasil
            m("dbeCodBancoForn", "psqBancoBB1", V::K5),
            m("dbtCodBancoFornBB", "psqBancoBB", V::S1, "lblBancoForn", "dbtTipoCodBarBB"),
            // Banco Real, Unibanco, Citibank, Itaú, Santander
            m("dbeCodBancoFornReal", "psqBancoReal1", V::K4),
            m("dbtCodBancoFornReal", "psqBancoReal", V::S1, "lblBancoFornReal", "dbtTipoCodBarReal"),
            m("dbeCodBancoFornUnb", "psqBancoUnb1", V::K4),
            m("dbtCodBancoFornUnb", "psqBancoUnb", V::S1, "lblBancoFornUnb", "dbtTipoCodBarUnb"),
            m("dbeCodBancoFornCtb", "psqBancoCtb1", V::K4),
            m("dbtCodBancoFornCtb", "psqBancoCtb", V::S1, "lblBancoFornCtb", "dbtTipoCodBarCtb"),
            m("dbeCodBancoFornItau", "psqBancoItau1", V::K4),
            m("dbtCodBancoFornItau", "psqBancoItau", V::S1, "lblBancoFornItau", "dbtTipoCodBarItau"),
            m("dbeCodBancoFornSantander", "psqBancoSantander1", V::K4),
            m("dbtCodBancoFornSantander", "psqBancoSantander", V::S1, "lblBancoFornSantander", "dbtTipoCodBarSantander"),
            // Bradesco, CNAB 240 layout
            m("dbeCodBancoFornBradesco", "psqBancoBradesco", V::K6),
            m("dbtCodBancoFornBradesco", "psqBancoBradesco1", V::S4, "lblBancoFornBradesco", "dbtTipoCodBarBradesco"),
            // Sicoob, Sofisa, Banrisul, Safra
            m("DBEdit156", "SpeedButton29", V::K7),
            m("DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", V::S2, "LblBancoFornSicoob", "DBEdTipoCodBarSicoob"),
            m("edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", V::K7),
            m("edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", V::S2, "LblBancoFornSofisa", "edtSofisaTipoCodBarraTT"),
            m("edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", V::K7),
            m("edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", V::S2, "LblBancoFornBanrisul", "edtBanrisulTipoCodBarraTT"),
            m("edtSafraBancoFornecedor", "btnSafraBancoFornecedor", V::K7),
            m("edtSafraBancoFornecedorTT", "btnSafraBancoTT", V::S2, "LblBancoFornSafra", "edtSafraTipoCodBarraTT"),
            // Sicredi
            m("Edt_CredioBancoFornecedorSicredi", "SpB_CredioBancoFornecedorSicredi", V::K8),
            m("DBEdt_CodBancoFornSicredi", "SpB_BancoFornSicredi", V::S3, "LblBancoFornSicredi", "DBEd_TipoCodBarSicredi"),
        };
    }();
    return membros;
}

const MembroBancoFornecedor* MembroBanco(const QString& edit)
{
    // The name must match in case as well. A box outside the table gives nullptr, which the caller
    // has to test before using the result.
    for (const MembroBancoFornecedor& m : MembrosBancoFornecedor())
        if (m.edit == edit)
            return &m;
    return nullptr;
}

const QList<MembroTipoCodBar>& MembrosTipoCodBar()
{
    static const QList<MembroTipoCodBar> membros = [] {
        // The third name is the box that gets the focus when VerificaTipoCodBar finds no bank in
        // the row. `f3` is true except where an entry says otherwise, as the Sicoob one does.
        const auto m = [](const char* edit, const char* botao, const char* banco, const char* rotulo, VerificaTipo v,
                          bool f3 = true) {
            return MembroTipoCodBar{QString::fromLatin1(edit), QString::fromLatin1(botao), QString::fromLatin1(banco),
                                    QString::fromLatin1(rotulo), v, f3};
        };
        using T = VerificaTipo;
        return QList<MembroTipoCodBar>{
            m("dbtTipoCodBar", "psqTipoCodBar", "edBanco", "lblTipoCodBar", T::T1),
            m("dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "DBEdit13", "lblTipoCodBarHSBC", T::T1),
            m("dbtTipoCodBarBB", "psqTipoCodBarBB", "dbtCodBancoFornBB", "lblTipoCodBarBB", T::T1),
            m("dbtTipoCodBarReal", "psqTipoCodBarReal", "dbtCodBancoFornReal", "lblTipoCodBarReal", T::T1),
            m("dbtTipoCodBarUnb", "psqTipoCodBarUnb", "dbtCodBancoFornUnb", "lblTipoCodBarUnb", T::T1),
            m("dbtTipoCodBarCtb", "psqTipoCodBarCtb", "dbtCodBancoFornCtb", "lblTipoCodBarCtb", T::T1),
            m("dbtTipoCodBarItau", "psqTipoCodBarItau", "dbtCodBancoFornItau", "lblTipoCodBarItau", T::T1),
            m("dbtTipoCodBarSantander", "psqTipoCodBarSantander", "dbtCodBancoFornSantander", "lblTipoCodBarSantander", T::T1),
            m("dbtTipoCodBarBradesco", "psqTipoCodBarbradesco", "dbtCodBancoFornBradesco", "lblTipoCodBarBradesco", T::T1),
            m("DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", "LblTipoCodigoBarraSicoob", T::T2,
              false),
            m("edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra", "edtSofisaBancoFornecedorTT", "LblTipoCodigoBarraSofisa", T::T2),
            m("edtBanrisulTipoCodBarraTT", "btnBanrisulTipoCodigoBarra", "edtBanrisulBancoFornecedorTT",
              "LblTipoCodigoBarraBanrisul", T::T2),
            m("edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra", "edtSafraBancoFornecedorTT", "LblTipoCodigoBarraSafra", T::T2),
            m("DBEd_TipoCodBarSicredi", "SpB_TipoCodigoBarraSicredi", "DBEd_TipoCodBarSicredi", "LblTipoCodigoBarraSicredi", T::T3),
        };
    }();
    return membros;
}

const MembroTipoCodBar* MembroTipo(const QString& edit)
{
    // Same rules as MembroBanco: exact name, nullptr when absent, and a pointer into a list that
    // lives until the program ends.
    for (const MembroTipoCodBar& m : MembrosTipoCodBar())
        if (m.edit == edit)
            return &m;
    return nullptr;
}

const QList<MembroCodigoPagamento>& MembrosCodigoPagamento()
{
    // The variant matters in VerificaCodigoPagamento: P3 says nothing about an unknown code, P1
    // and P2 refuse it, and P2 alone lets a database failure through.
    static const QList<MembroCodigoPagamento> membros{
        {QStringLiteral("DBEdit11"), QStringLiteral("SpeedButton9"), VerificaInss::P3},
        {QStringLiteral("dbtCodigoPagamentoItau"), QStringLiteral("psqCodigoPagamentoItau"), VerificaInss::P1},
        {QStringLiteral("dbtCodigoPagamentoBradesco"), QStringLiteral("psqCodigoPagamentoBradesco"), VerificaInss::P1},
        {QStringLiteral("Edt_CodigoPagamentoSicoob"), QStringLiteral("SpBCodigoPagamentoSicoob"), VerificaInss::P1},
        {QStringLiteral("edtSofisaTributoCodPagamento"), QStringLiteral("btnSofisaTributoCodPagamento"), VerificaInss::P1},
        {QStringLiteral("edtBanrisulTributoCodPagamento"), QStringLiteral("btnBanrisulTributoCodPagamento"), VerificaInss::P1},
        {QStringLiteral("EdtSicrediTributoCodPagamento"), QStringLiteral("SpbSicrediTributoCodPagamento"), VerificaInss::P2},
    };
    return membros;
}

// ---- Lookup statements

QString SqlPesquisaBanco()
{
    // The quoted aliases keep their capitals and accents in the result's column names. :WordSearch
    // is a LIKE pattern, so any wildcard has to come with the value.
    return QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\"\n"
                          "  FROM TORVA_FIN.BANCO\n"
                          " WHERE NOME LIKE :WordSearch");
}

QString SqlPesquisaBancoModalidade()
{
    // VerificaBancoModalidade puts the same condition on REMESSA_PAGAMENTO_ELETRONICO, so the list
    // does not offer banks that the check would not find. Change the two together.
    return QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\"\n"
                          "  FROM TORVA_FIN.BANCO\n"
                          " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND NOME LIKE :WordSearch");
}

QString SqlPesquisaTipoCodBar()
{
    // A barcode type belongs to one bank, so besides the search text this statement needs the
    // bank's code.
    return QStringLiteral("SELECT /*PRG #6018 */ descricao \"Descrição\", id_tipo_codbar \"Código\"\n"
                          "  FROM Torva_Fin.tipo_codbar\n"
                          " WHERE codigo_banco = :codigo_banco\n"
                          "   AND descricao like :WordSearch");
}

QString SqlPesquisaCodigoPagamento()
{
    // Cut to 250 characters as in VerificaCodigoPagamento and the dataset's read statement, so the
    // description is the same whichever of them supplied it.
    return QStringLiteral("SELECT /*PRG #6018 */ codigo \"Código\", substr(descricao,1,250) \"Descrição\"\n"
                          "  FROM TORVA_RH.PARAMETRO_PAGAMENTO_INSS\n"
                          " WHERE descricao Like :WordSearch");
}

namespace {

// The GPS payment codes by identifier type; the codes the clerk most often meets carry the text of
// the social security's table, the others their identifier's name.
struct GrupoGps {
    // Goes into the result as text, in the column "Tipo documento", and is the first sort key
    // there.
    const char* tipo;
    // The description of those codes for which descricaoGps has no text of its own.
    const char* identificador;
    QList<int> codigos;
};
const QList<GrupoGps>& GruposGps()
{
    // Both SqlTipoDocUnb and QuantidadeCodigosGps walk this list, so a code added here reaches the
    // statement and the count together. A code belongs in one group, or it would be listed twice.
    static const QList<GrupoGps> grupos{
        {"1", "DEBCAD", {1201, 3204, 4006, 6440}},
        {"2", "Referência", {6009, 6106, 6203, 6300, 8001, 8109, 8133, 8141, 8150, 8168, 8176, 8206, 8257}},
        {"3", "CNPJ", {2003, 2011, 2020, 2100, 2119, 2305, 2402, 2437, 2445, 2500, 2607, 2615, 2631, 2640, 2909,
                       2917, 3000, 4103, 4316, 5037, 5045, 5053, 5061, 5088, 5096, 5100, 5118, 5126, 5134, 6408}},
        {"6", "CEI", {2208, 2216, 2321, 2429, 2658, 2682, 2704, 2712, 2801, 2810, 3107, 6432}},
        {"7", "NIT/PIS/PASEP", {1007, 1104, 1120, 1147, 1406, 1457, 1503, 1554, 1600, 1651, 1708, 6467}},
        {"8", "NB", {6459, 9008, 9016}},
        {"9", "Número do Título de Cobrança", {4200, 4308}},
    };
    return grupos;
}

QString descricaoGps(int codigo, const char* identificador)
{
    // Code 2100 has its own text, "Empresas em Geral CNPJ"; code 2003 of the same group falls to
    // the default and reads just "CNPJ".
    switch (codigo) {
    case 1007: return QStringLiteral("Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP");
    case 2100: return QStringLiteral("Empresas em Geral CNPJ");
    case 2208: return QStringLiteral("Empresas em Geral CEI");
    case 2607: return QStringLiteral("Recolhimento sobre a Comercialização de Produto Rural CNPJ");
    case 4200:
        return QStringLiteral("Pagamento de Débito Administrativo Número do Título de Cobrança (Preenchimento exclusivo pelo INSS)");
    case 9008: return QStringLiteral("Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)");
    // Read as UTF-8 because some identifiers have accents, such as "Referência", which a Latin-1
    // reading would garble.
    default: return QString::fromUtf8(identificador);
    }
}

struct Filial {
    // Text rather than a number, to keep the leading zeros of codes such as "001".
    const char* codigo;
    const char* nome;
};
constexpr Filial kFiliais[] = {{"001", "SÃO PAULO"},   {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},
                               {"006", "RECIFE"},      {"007", "SALVADOR"},       {"008", "BRASILIA"},
                               {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},    {"011", "PORTO ALEGRE"},
                               {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};

} // namespace

QString SqlTipoDocUnb()
{
    QStringList linhas;
    // The first line becomes (1201, 'DEBCAD', '1'). The code fills %1, then the two-argument call
    // fills the lowest places left, %2 and %3, in one pass. Texts are put between the quotes as
    // they stand, so one added to the tables must hold no apostrophe.
    for (const GrupoGps& g : GruposGps())
        for (int codigo : g.codigos)
            linhas << QStringLiteral("(%1, '%2', '%3')").arg(codigo).arg(descricaoGps(codigo, g.identificador), QLatin1String(g.tipo));
    // A VALUES list has no column names of its own; the alias after it supplies them for the
    // result and for ORDER BY. Codes are unquoted numbers and sort by value within their type.
    return QStringLiteral("SELECT /*PRG #6018 */ * FROM (VALUES ") + linhas.join(QStringLiteral(", "))
           + QStringLiteral(") AS gps (\"Código\", \"Descrição\", \"Tipo documento\") ORDER BY \"Tipo documento\", \"Código\"");
}

int QuantidadeCodigosGps()
{
    // With the present groups: 4 + 13 + 30 + 12 + 12 + 3 + 2 = 76, which is also the number of
    // rows SqlTipoDocUnb gives.
    int n = 0;
    for (const GrupoGps& g : GruposGps())
        n += static_cast<int>(g.codigos.size());
    return n;
}

QString SqlFilialCitiBank()
{
    QStringList linhas;
    // Both parts are quoted, so the code stays text in the result, and "001" chosen there is found
    // again by FilialCitiBank.
    for (const Filial& f : kFiliais)
        linhas << QStringLiteral("('%1', '%2')").arg(QLatin1String(f.codigo), QString::fromUtf8(f.nome));
    return QStringLiteral("SELECT /*PRG #6018 */ * FROM (VALUES ") + linhas.join(QStringLiteral(", "))
           + QStringLiteral(") AS filial (\"Código\", \"Filial\")");
}

QString FilialCitiBank(const QString& codigo)
{
    // Compared as text: "001" finds its branch, "1" does not. An unknown code gives an empty name,
    // not an error.
    for (const Filial& f : kFiliais)
        if (codigo == QLatin1String(f.codigo))
            return QString::fromUtf8(f.nome);
    return {};
}

// ---- Checks

QVariant NomeBanco(const QVariant& codigo)
{
    return BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {}, codigo);
}

int TipoCodBarPadraoBanco(cg::Database& db, qint64 banco)
{
    cg::Query q;
    q.setDatabase(&db);
    q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ id_tipo_codbar FROM torva_fin.tipo_codbar"
                                   " WHERE codigo_banco = :banco AND codigo_barra_padrao = 1"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(static_cast<double>(banco));
    q.Open();
    // 0 stands for "no default type", and callers take only an id above 0 as found. If a bank had
    // several rows marked as default, the first one returned would count.
    return q.Eof() ? 0 : static_cast<int>(q.Fields(0).AsInteger());
}

namespace {

// The bank's name as text, empty for an unknown bank.
QString nomeOuVazio(const cg::Field& banco) { return NomeBanco(banco.Value()).toString(); }

// The check for boxes without a barcode type. The bank comes from the row's field; `textoEdit`
// only tells whether the box is empty.
SaidaBancoFornecedor verificaCredito(cg::Query& m, const MembroBancoFornecedor& membro, const QString& textoEdit, bool gravaLinha)
{
    SaidaBancoFornecedor s;
    const cg::Field& banco = campo(m, "CODIGO_BANCO_FORNECEDOR");
    const V v = membro.verifica;
    // K2 leaves without a bank and keeps the name already shown.
    if (v == V::K2 && codigoOuZero(banco) == 0)
        return s;
    if ((v == V::K4 || v == V::K5 || v == V::K6) && textoEdit.isEmpty()) {
        // With an empty box K4 and K6 blank the name, while K5 leaves it as it was.
        if (v != V::K5)
            escreve(m, "BANCO_CREDITO", kRotuloVazio);
        return s;
    }
    // K7 and K8 also take a box of spaces as empty, and return without a lookup or a message.
    if ((v == V::K7 || v == V::K8) && textoEdit.trimmed().isEmpty())
        return s;
    // K1, K2 and K3 put up with a failed lookup. The name is fetched before it is written, so the
    // old one then stays on show.
    const bool ignora = v == V::K1 || v == V::K2 || v == V::K3;
    tenta(ignora, [&] {
        const QString nome = nomeOuVazio(banco);
        escreve(m, "BANCO_CREDITO", nome);
        if (!nome.isEmpty())
            return;
        // An unknown bank has by now blanked the name. K6 adds a message and keeps the focus in
        // the box, K7 and K8 add a message and ask the caller to abort, and the other variants
        // stay silent.
        if (v == V::K6) {
            s.mensagem = Recusa::erro(QStringLiteral("Banco não encontrado. Verifique!"));
            s.focoNoEdit = true;
        } else if (v == V::K7 || v == V::K8) {
            s.mensagem = Recusa::erro(v == V::K7 ? QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!")
                                                 : QStringLiteral("Banco do fornecedor não localizado! Por favor, verifique."));
            s.aborta = true;
        }
    });
    // Decided from the row's code alone, so it holds even when the lookup failed: bank 341 asks
    // for the panel, 237 and no bank do not.
    if (v == V::K3)
        s.painelDda = !banco.IsNull() && banco.AsInteger() != 237;
    // CODIGO_COMPENSACAO is a stored column, hence the test of gravaLinha on top of the edit state
    // that display columns need. An empty box has already returned above, so it does not clear the
    // chamber.
    if (v == V::K5 && gravaLinha && editando(m) && !banco.IsNull() && banco.AsInteger() == 1)
        campo(m, "CODIGO_COMPENSACAO").setAsString(QString());
    return s;
}

// The check for boxes paired with a barcode type: it names the bank in a label and picks the
// bank's default type. `novoCodBanco` belongs to the caller and carries the last bank handled from
// one call to the next.
SaidaBancoFornecedor verificaCobranca(cg::Query& m, const MembroBancoFornecedor& membro, const QString& textoEdit,
                                      const QString& textoTipo, const QString& textoRotuloTipo, qint64& novoCodBanco,
                                      bool gravaLinha)
{
    SaidaBancoFornecedor s;
    const cg::Field& banco = campo(m, "CODIGO_BANCO_FORNECEDOR");
    const V v = membro.verifica;
    // For S1 and S4 a failed lookup leaves the label unset, which differs from the empty label of
    // an unknown bank. S2 and S3 let the failure out.
    tenta(v == V::S1 || v == V::S4, [&] { s.rotulo = nomeOuVazio(banco); });
    // S4 complains only when the lookup worked, found nothing and the row does hold a code, so
    // neither a database failure nor an empty bank brings up the message.
    if (v == V::S4 && s.rotulo && s.rotulo->isEmpty() && !banco.AsString().isEmpty()) {
        s.mensagem = Recusa::erro(QStringLiteral("Banco não encontrado. Verifique!"));
        s.focoNoEdit = true;
    }
    // With 237 handled last, a row now at 341 counts as changed and one still at 237 does not. An
    // emptied box is not a change.
    const bool mudou = !textoEdit.trimmed().isEmpty() && codigoOuZero(banco) != novoCodBanco;
    // Set ahead of the early return, so the caller is asked to check the type on that path too.
    s.verificaTipo = true;
    // Keeps a type the user chose while the bank is the same. A row without a type goes on to look
    // for the default even if the bank did not change.
    if (!mudou && !campo(m, "ID_TIPO_CODBAR").AsString().isEmpty())
        return s;
    const int padrao = codigoOuZero(banco) == 0 ? 0 : TipoCodBarPadraoBanco(m.database(), banco.AsInteger());
    // Recorded whether or not a default was found or written, so the next exit with this bank does
    // not replace a type picked in the meantime.
    novoCodBanco = codigoOuZero(banco);
    const bool grava = gravaLinha && editando(m);
    if (padrao > 0 && grava)
        campo(m, "ID_TIPO_CODBAR").setAsInteger(padrao);
    // S3, for a bank without a default: the type on show came with another bank, so it is cleared.
    // It needs text in both the type box and its label; otherwise there is nothing to take away.
    if (v == V::S3 && padrao == 0 && !textoTipo.trimmed().isEmpty() && !textoRotuloTipo.trimmed().isEmpty()) {
        if (grava)
            campo(m, "ID_TIPO_CODBAR").Clear();
        s.rotuloTipo = QString();
        // The type's field is gone or the label is blank, so the layout grid has to be built anew.
        s.montaGrid = true;
    }
    return s;
}

} // namespace

SaidaBancoFornecedor VerificaBancoFornecedor(cg::Query& modalidade, const MembroBancoFornecedor& membro,
                                             const QString& textoEdit, const QString& textoTipo,
                                             const QString& textoRotuloTipo, qint64& novoCodBanco, bool gravaLinha)
{
    // Such a box has no check of its own, and the outcome with its default values asks for
    // nothing.
    if (membro.verifica == V::Nenhuma)
        return {};
    // Only this branch uses the type texts and `novoCodBanco`; a credit box leaves the remembered
    // bank as it is.
    if (membro.cobranca())
        return verificaCobranca(modalidade, membro, textoEdit, textoTipo, textoRotuloTipo, novoCodBanco, gravaLinha);
    return verificaCredito(modalidade, membro, textoEdit, gravaLinha);
}

SaidaBancoModalidade VerificaBancoModalidade(cg::Query& m, std::optional<qint64>& bancoVerificado, QString& leiautePagfor,
                                             bool gravaLinha)
{
    SaidaBancoModalidade s;
    const cg::Field& banco = campo(m, "CODIGO_BANCO_MODALIDADE");
    const qint64 codigo = codigoOuZero(banco);
    // With no bank remembered this is 0, so a saved row's bank then counts as changed. The caller
    // has to keep the value between calls for the comparison below to mean anything.
    const qint64 anterior = bancoVerificado.value_or(0);
    // Stored before the lookups, so a second run with the same bank sees no change, even if the
    // first ended in a refusal.
    bancoVerificado = codigo == 0 ? std::nullopt : std::optional<qint64>(codigo);
    // No paying bank is accepted: the tab is shown, and the row and `leiautePagfor` keep what they
    // had.
    if (codigo == 0) {
        s.mostraTab = true;
        return s;
    }
    if (editando(m)) {
        cg::Field& fornecedor = campo(m, "CODIGO_BANCO_FORNECEDOR");
        // On a new row a payee bank already typed stays and an empty one is filled. On a saved
        // row, going from 237 to 341 restores, while 341 followed by 341 keeps what is there.
        const bool inserindo = m.State() == cg::dsInsert;
        // A new row fills an empty payee bank; a saved one returns to its stored or registered bank only
        // when the paying bank itself changed (a save that runs this exit again keeps what was typed).
        const bool restaura = gravaLinha && !fornecedor.ReadOnly() && (inserindo ? fornecedor.IsNull() : codigo != anterior);
        // Holds the name that comes with a restored bank, which spares a second lookup. It stays
        // unset when nothing was restored.
        std::optional<QString> nome;
        if (restaura)
            if (const auto r = RestauraBancoSantander(m.database(), campo(m, "SEQUENCIAL_TITULO_PAGAR").AsInteger(),
                                                      codigoOuZero(campo(m, "ID_TITULO_PAGAR_MODALIDADE")))) {
                // 0: no bank stored, registered or in an active account.
                fornecedor.setValue(r->banco == 0 ? QVariant() : QVariant(static_cast<double>(r->banco)));
                nome = r->nome;
            }
        // Runs after the restore on purpose: `fornecedor` refers to the row's field, so the name
        // is looked up for the bank the row holds now.
        escreve(m, "BANCO_CREDITO", nome ? *nome : nomeOuVazio(fornecedor));
    }
    cg::Query q;
    q.setDatabase(&m.database());
    q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ NOME, LEIAUTE_PAGFOR FROM TORVA_FIN.BANCO"
                                   " WHERE CODIGO_BANCO = :banco AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(static_cast<double>(codigo));
    q.Open();
    // A bank that is unknown, or has no REMESSA_PAGAMENTO_ELETRONICO, gives no row and clears the
    // name shown.
    escreve(m, "BANCO_MODALIDADE", q.Eof() ? QVariant() : q.FieldByName(QStringLiteral("NOME")).Value());
    leiautePagfor = q.Eof() ? QString() : q.FieldByName(QStringLiteral("LEIAUTE_PAGFOR")).AsString();
    // Covers two cases with one message: no row found, and a bank whose layout is blank. In the
    // second the name has already been written to the row.
    if (leiautePagfor.trimmed().isEmpty()) {
        s.recusa = Recusa::erro(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        s.recusa->focus = QStringLiteral("DBEdit2");
        return s;
    }
    s.mostraTab = true;
    return s;
}

SaidaTipoCodBar VerificaTipoCodBar(cg::Query& m, const MembroTipoCodBar& membro, const QString& textoTipo)
{
    SaidaTipoCodBar s;
    // The grid is rebuilt on each way out except the one for a missing bank, which switches it off
    // again.
    s.montaGrid = true;
    // T3 accepts an empty type before asking for a bank; T1 and T2 want the bank even then.
    if (membro.verifica == VerificaTipo::T3 && textoTipo.trimmed().isEmpty())
        return s;
    const cg::Field& banco = campo(m, "CODIGO_BANCO_FORNECEDOR");
    // The type is looked up within a bank, so without one there is nothing to search. The focus
    // goes to the box this member names for it.
    if (banco.AsString().isEmpty()) {
        Recusa r(cg::MessageKind::Warning, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
        r.caption = QStringLiteral(".:: Advertência ::.");
        r.focus = membro.bancoEdit;
        s.recusa = r;
        s.montaGrid = false;
        return s;
    }
    // T1 alone ignores a database failure, and the description then keeps its default.
    tenta(membro.verifica == VerificaTipo::T1, [&] {
        cg::Query q;
        q.setDatabase(&m.database());
        // Both codes must match: a type of bank 237 on a row that now has bank 341 finds nothing,
        // and the description comes out empty.
        q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ descricao FROM Torva_Fin.Tipo_CodBar"
                                       " WHERE Id_Tipo_CodBar = :id_tipo_codbar AND Codigo_Banco = :codigo_banco"));
        q.ParamByName(QStringLiteral("id_tipo_codbar")).setValue(campo(m, "ID_TIPO_CODBAR").Value());
        q.ParamByName(QStringLiteral("codigo_banco")).setValue(banco.Value());
        q.Open();
        s.descricao = q.Eof() ? QString() : q.Fields(0).AsString();
    });
    return s;
}

std::optional<Recusa> VerificaCodigoPagamento(cg::Query& m, VerificaInss variante, bool gravaLinha)
{
    // There is nothing to correct on a row not being edited, so the check passes without a query.
    if (!editando(m))
        return std::nullopt;
    cg::Field& id = campo(m, "ID_PARAMETRO_PAGAMENTO_INSS");
    // Drops the parameter's key and its description together. The key is a stored column and goes
    // only with gravaLinha; the description is for display and goes either way. The code the user
    // typed is not touched.
    const auto limpa = [&] {
        if (gravaLinha)
            id.Clear();
        escreve(m, "DESCRICAO_PARAMETRO_PAG_INSS", QVariant());
    };
    const cg::Field& codigo = campo(m, "CODIGO_PARAMETRO_PAG_INSS");
    // A code of 0 is treated like an empty one.
    if (codigo.IsNull() || codigo.AsInteger() == 0) {
        // A code taken away takes its parameter with it; a row without one stays as it is.
        if (!id.IsNull())
            limpa();
        return std::nullopt;
    }
    std::optional<Recusa> recusa;
    // P1 and P3 ignore a database failure, in which case the result is no refusal.
    tenta(variante != VerificaInss::P2, [&] {
        cg::Query q;
        q.setDatabase(&m.database());
        q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, substr(DESCRICAO, 1, 250) AS DESCRICAO"
                                       "   FROM TORVA_RH.PARAMETRO_PAGAMENTO_INSS  WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS"));
        q.ParamByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).setAsInteger(codigo.AsInteger());
        q.Open();
        if (q.Eof()) {
            // Cleared before the message, so a refused code does not keep the parameter of the
            // code that was there before.
            limpa();
            // P3 clears in silence and lets the user go on.
            if (variante != VerificaInss::P3)
                recusa = Recusa::erro(QStringLiteral("Atenção!\rCódigo de Pagamento não localizado!"));
            return;
        }
        if (gravaLinha)
            id.setValue(q.FieldByName(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS")).Value());
        escreve(m, "DESCRICAO_PARAMETRO_PAG_INSS", q.FieldByName(QStringLiteral("DESCRICAO")).Value());
    });
    return recusa;
}
