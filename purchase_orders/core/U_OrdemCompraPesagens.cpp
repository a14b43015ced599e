/*
 * Generates, undoes and reclassifies the carcass weighings of a slaughter lot, checks its dead
 * animals, closes it, and adds, removes or moves lots in a day's schedule. User questions come
 * before the database work, the writes of each operation run inside one EmTransacao call, and a
 * refusal is handed back as a value for the caller to show. GeraPesagensLote fills a record of
 * what it inserted and overwrote, and DesfazGeracao needs that same record to put the lot back.
 * LePesagensLote supplies the rows that ConfirmaReclassificacao later writes. The Sql functions
 * run nothing: they return statement text whose parameters the user of the text must bind.
 */
#include "purchase_orders/core/U_OrdemCompraPesagens.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Clock.h"
#include "platform/core/Questions.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QLocale>
#include <cmath>

namespace {

// Told after both the generation and its undo, once the transaction call has returned.
const QString kConcluido = QStringLiteral("Processamento Concluído com Sucesso! ");
const QString kExcesso = QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!");
// Parameter map for statements whose only parameter is :ID_LOTE_ABATE. Ids are bound as doubles
// throughout these functions, which is exact for whole numbers up to 2^53.
const QVariantMap lote(qint64 id) { return {{QStringLiteral("ID_LOTE_ABATE"), double(id)}}; }

// Warning with its own caption, used by the closing and by the removal of a lot; the other
// refusals here keep the caption that Refusal gives them.
cg::Refusal avisoAtencao(const QString& texto)
{
    cg::Refusal r = cg::Refusal::warning(texto);
    r.caption = QStringLiteral("Atenção");
    return r;
}

// The active weight bands (of a company, or of every one), read once per action: the first band
// of the species holding a total weight, by key; 0 when none does.
class Faixas {
public:
    // Without a company the parameter is null, and the first half of the condition then lets the
    // bands of every company in. The CAST gives that null a type the server can work with. The
    // generation loads the bands this way; the reclassification passes its company.
    explicit Faixas(std::optional<double> empresa = std::nullopt)
    {
        auto q = ConsultaLotes(
            {QStringLiteral("SELECT /*PRG# 3362*/ ID_CLASSIFICACAO_PESAGEM, ID_ESPECIE_GADO, PESO_INICIAL, PESO_FINAL"),
             QStringLiteral("  FROM TORVA_PEC.CLASSIFICACAO_PESAGEM"),
             QStringLiteral(" WHERE ATIVO = 1 AND (CAST(:CODIGO_EMPRESA AS numeric) IS NULL OR CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
             QStringLiteral(" ORDER BY ID_CLASSIFICACAO_PESAGEM")},
            {{QStringLiteral("CODIGO_EMPRESA"), empresa ? QVariant(*empresa) : QVariant()}});
        // The rows are kept in key order, and de() depends on it to pick the lowest key when bands
        // touch or overlap.
        for (q->First(); !q->Eof(); q->Next())
            faixas_.push_back({q->Fields(0).AsFloat(), q->Fields(1).AsFloat(), q->Fields(2).AsFloat(), q->Fields(3).AsFloat()});
    }
    // Both limits are inclusive. With band 1 from 200 to 250 and band 2 from 250 to 300, a total
    // of 250 gives 1. A total that falls between two bands, such as 250.5 when one ends at 250 and
    // the next starts at 251, gives 0, which ConfirmaReclassificacao turns into a refusal.
    double de(double total, double especie) const
    {
        for (const Faixa& f : faixas_)
            if (f.especie == especie && total >= f.inicial && total <= f.final)
                return f.id;
        return 0;
    }

private:
    // Filled by position from the SELECT in the constructor, so the members must stay in the order
    // of its columns.
    struct Faixa {
        double id, especie, inicial, final;
    };
    std::vector<Faixa> faixas_;
};

// Gives the lightest 30 % of the heads (by half B) the qualities other than 24, in key order; the
// last one for the rest once they run out.
void atualizaCarcacas(qint64 idLote, double cabecas)
{
    // Rounded down: 10 heads give 3, while 3 heads give 0.9 and so 0, which means that up to 3
    // heads change nothing.
    const int n = int(std::floor(cabecas * 30.0 / 100.0));
    if (n <= 0)
        return;
    // Quality 24 is what the generation has just written on its rows, so it is left out of the
    // ones handed out here.
    auto qualidades = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ ID_QUALIDADE_CARCACA FROM TORVA_PEC.QUALIDADE_CARCACA"),
                                     QStringLiteral(" WHERE ID_QUALIDADE_CARCACA <> 24 ORDER BY ID_QUALIDADE_CARCACA")});
    std::vector<double> q;
    for (qualidades->First(); !qualidades->Eof(); qualidades->Next())
        q.push_back(qualidades->Fields(0).AsFloat());
    // With no other quality to give, the rows keep the one they have. The check also protects the
    // q.size() - 1 below, which would wrap around on an empty list.
    if (q.empty())
        return;
    // PESO2 decides who is lightest and the key settles equal weights, so the same weights always
    // give the same order.
    auto pesagens = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ ID_CARCACA_PESAGEM FROM TORVA_PEC.CARCACA_PESAGEM"),
                                   QStringLiteral(" WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE ORDER BY PESO2, ID_CARCACA_PESAGEM")},
                                  lote(idLote));
    int i = 0;
    // Row i takes quality i, and the index stops at the last one. With qualities 1, 2 and 3 and n
    // = 5, the five lightest rows get 1, 2, 3, 3, 3.
    for (pesagens->First(); !pesagens->Eof() && i < n; pesagens->Next(), ++i)
        ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.CARCACA_PESAGEM SET ID_QUALIDADE_CARCACA = :Q,"),
                      QStringLiteral(" ID_TIPIFICACAO_GADO = 54 WHERE ID_CARCACA_PESAGEM = :ID")},
                     {{QStringLiteral("Q"), q[std::min<size_t>(size_t(i), q.size() - 1)]},
                      {QStringLiteral("ID"), pesagens->Fields(0).AsFloat()}});
}

// Runs a write with the server's replication mode on, switching it off again also when the write
// fails.
void comReplicacao(const std::function<void()>& escrita)
{
    // The mode is switched on by a call of its own before the write, so every path out of this
    // function has to switch it off.
    ExecutaLotes({QStringLiteral("BEGIN"), QStringLiteral("TORVA.PKG_RPL.ENABLE_REPLICATION_MODE();"), QStringLiteral("END;")});
    try {
        escrita();
    } catch (...) {
        ExecutaLotes({QStringLiteral("BEGIN"), QStringLiteral("TORVA.PKG_RPL.DISABLE_REPLICATION_MODE();"), QStringLiteral("END;")});
        // Rethrown so that the failure still reaches the surrounding EmTransacao; swallowing it
        // here would let the transaction go on as if the write had worked.
        throw;
    }
    ExecutaLotes({QStringLiteral("BEGIN"), QStringLiteral("TORVA.PKG_RPL.DISABLE_REPLICATION_MODE();"), QStringLiteral("END;")});
}

// The columns that the generation's UPDATE overwrites. GeraPesagensLote saves exactly these before
// writing, and DesfazGeracao binds them under the same names. A column added to that UPDATE must
// be added here and to the undo's UPDATE, or the undo will not restore it.
const QStringList kColunasSobrepostas{QStringLiteral("CARCACA1"), QStringLiteral("CARCACA2"), QStringLiteral("PESO1"),
                                      QStringLiteral("PESO2"), QStringLiteral("ID_CLASSIFICACAO_PESAGEM"),
                                      QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("ID_TIPIFICACAO_GADO"),
                                      QStringLiteral("ID_ESPECIE_GADO"), QStringLiteral("MODIFICADO")};

} // namespace

// ---- Generation -------------------------------------------------------------------------------------

double ArredondaMeioQuilo(double valor)
{
    // Rounds upwards to the next half kilo: 10.0 stays 10, 10.2 becomes 10.5, 10.5 stays 10.5 and
    // 10.6 becomes 11.
    const double inteiro = std::floor(valor);
    const double f = valor - inteiro;
    // The tolerance absorbs binary rounding residue. Without it a whole weight computed as
    // 10.0000000001 would be raised to 10.5.
    if (f < 1e-9)
        return inteiro;
    // The same tolerance applies at the half, so that a residue just above 0.5 does not push the
    // weight to the next whole kilo.
    return f <= 0.5 + 1e-9 ? inteiro + 0.5 : inteiro + 1;
}

// Draws the weights of the two halves of one head around the average. With an average of 100 the
// range is 80 to 120. A first draw of 100 gives a = 10 + 80 = 90, and a second draw of 45 gives b
// = 90 + 0.45 = 90.45. The result is 90 and 90.5. As b adds a small draw to a, the second half
// follows the first closely.
std::pair<double, double> PesosCabeca(double media, bool umaCabeca, cg::RandomSource& aleatorio)
{
    // A single head gets the average itself on both halves, with no draw and no rounding to the
    // half kilo.
    if (umaCabeca)
        return {media, media};
    const double percentual = media * 20.0 / 100.0;
    const double minimo = media - percentual, maximo = media + percentual;
    // The draw counts in tenths of a kilo above the minimum; its bound is three times the maximum,
    // rounded down, so 360 for an average of 100.
    const double a = double(aleatorio.bounded(std::uint32_t(std::floor(maximo * 3.0)))) / 10.0 + minimo;
    // The second draw counts in hundredths and is bounded by the whole part of a. When a is below
    // 1 that bound is 0, so nothing is drawn and b equals a.
    const std::uint32_t limiteB = std::uint32_t(std::floor(a));
    const double b = double(limiteB > 0 ? aleatorio.bounded(limiteB) : 0) / 100.0 + a;
    return {ArredondaMeioQuilo(a), ArredondaMeioQuilo(b)};
}

// Reads a typed number, with three outcomes: an empty text is 0, a valid number is its value, and
// anything unreadable, negative or not finite is nullopt.
std::optional<double> NumeroDigitado(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    // The Brazilian format is tried first, so "1.234" is 1234 and "12,5" is 12.5. A text that is
    // not valid in it, such as "12.5", falls through to the plain format with a decimal point.
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        v = t.toDouble(&ok);
    // The parse can succeed on texts such as "inf" or "nan", which is why a successful conversion
    // is not enough.
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// Checks the parameters, asks the user, checks the planned heads, and only then writes. There are
// three ways out: `recusa` set when a check fails, neither `recusa` nor `gerado` set when the user
// declines the first question, and `gerado` set with a filled `registro` when the weighings were
// written. Keep `registro` for as long as an undo should be possible.
ResultadoGeracao GeraPesagensLote(const ParametrosGeracao& p, cg::Questions& perguntas, cg::RandomSource& aleatorio)
{
    ResultadoGeracao r;
    // NaN compares false with everything, so the sign tests alone would let it pass; isfinite is
    // what stops it for the heads and the average.
    if (p.cabecas < 0 || p.media < 0 || p.especie < 0 || !std::isfinite(p.cabecas) || !std::isfinite(p.media)) {
        r.recusa = cg::Refusal::error(QStringLiteral("É necessário informar os parâmetros!"));
        return r;
    }
    // Zero counts as not filled in. NumeroDigitado returns 0 for an empty text, so a blank
    // parameter read through it ends here.
    if (p.cabecas == 0 || p.media == 0 || p.especie == 0) {
        r.recusa = cg::Refusal::error(QStringLiteral("É necessário informar os parâmetros!"));
        return r;
    }
    // Part heads are dropped: 10.7 heads are generated as 10.
    const int cabecas = int(std::floor(p.cabecas));
    // An aggregate without GROUP BY returns one row even for a lot with no weighings, so the
    // fields can be read without testing for an empty result. The COALESCE then makes the highest
    // carcass numbers 0.
    auto existentes = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ COUNT(*), MIN(ID_CARCACA_PESAGEM), MAX(ID_CARCACA_PESAGEM),"),
         QStringLiteral("       COALESCE(MAX(CARCACA1), 0), COALESCE(MAX(CARCACA2), 0)"),
         QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
        lote(p.idLote));
    const int existe = int(existentes->Fields(0).AsInteger());
    const QString pergunta = QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?");
    bool substitui = false;
    if (!perguntas.confirm(pergunta))
        return r;
    // Asked only when there is something to replace. Answering no does not cancel: it means adding
    // the new weighings after the existing ones.
    if (existe > 0)
        substitui = perguntas.confirm(QStringLiteral("Já existem Pesagens para o Lote selecionado, deseja substituí-las?"));
    // Nothing may leave the lot above its planned heads: replacing keeps the larger of the heads
    // and the weighings there are, adding puts the heads on top of them.
    const double total = substitui ? std::max(cabecas, existe) : double(cabecas + existe);
    // With 20 heads planned, 15 weighings in the lot and 10 heads asked for, replacing counts
    // max(10, 15) = 15 and passes, while adding counts 10 + 15 = 25 and is refused.
    if (total > p.quantidadePrevista) {
        r.recusa = cg::Refusal::error(kExcesso, QStringLiteral("NumEdit1"));
        return r;
    }
    // The start date, the weighings and the qualities are written together. The lambda fills
    // `r.registro` as it goes, while `gerado` is set only after this call has returned.
    EmTransacao([&] {
        const Faixas faixas;
        // A start date already on the lot is kept. When one is written here, the flag tells
        // DesfazGeracao to clear it again.
        if (!p.temInicio) {
            ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET DATA_INICIO = :DATA_INICIO"),
                          QStringLiteral(" WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                         {{QStringLiteral("DATA_INICIO"), p.dataAbate}, {QStringLiteral("ID_LOTE_ABATE"), double(p.idLote)}});
            r.registro.inicioGravado = true;
        }
        // Writes one head. `numeroCarcaca` is the last number already used, so 10 gives the halves
        // 11 and 12, and callers move on by 2 per head. With `sobre` the existing row of that id
        // is overwritten, otherwise a new row is inserted.
        auto escreve = [&](double numeroCarcaca, std::optional<qint64> sobre) {
            // "One head" refers to the size of this run, not to the weighings the lot already has.
            const auto [a, b] = PesosCabeca(p.media, cabecas == 1, aleatorio);
            QVariantMap v{{QStringLiteral("CARCACA1"), numeroCarcaca + 1},
                          {QStringLiteral("CARCACA2"), numeroCarcaca + 2},
                          {QStringLiteral("PESO1"), a},
                          {QStringLiteral("PESO2"), b},
                          {QStringLiteral("ID_CLASSIFICACAO_PESAGEM"), faixas.de(a + b, p.especie)},
                          {QStringLiteral("ID_ESPECIE_GADO"), p.especie},
                          {QStringLiteral("ID_LOTE_ABATE"), double(p.idLote)}};
            // Both branches write quality 24 and classification 54, the starting point that
            // atualizaCarcacas expects. The UPDATE also tests the lot, so an id of another lot
            // changes nothing.
            if (sobre) {
                v[QStringLiteral("ID")] = double(*sobre);
                ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.CARCACA_PESAGEM SET CARCACA1 = :CARCACA1,"),
                              QStringLiteral(" CARCACA2 = :CARCACA2, PESO1 = :PESO1, PESO2 = :PESO2,"),
                              QStringLiteral(" ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA = 24,"),
                              QStringLiteral(" ID_TIPIFICACAO_GADO = 54, ID_ESPECIE_GADO = :ID_ESPECIE_GADO, MODIFICADO = 0"),
                              QStringLiteral(" WHERE ID_CARCACA_PESAGEM = :ID AND ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                             v);
            } else {
                // The key is fetched before the INSERT so that it can be both bound and
                // remembered.
                const double id = ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_CARCACA_PESAGEM"));
                v[QStringLiteral("ID")] = id;
                ExecutaLotes({QStringLiteral("INSERT /*PRG# 3362*/ INTO TORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE,"),
                              QStringLiteral(" ID_ESPECIE_GADO, CARCACA1, CARCACA2, PESO1, PESO2, ID_CLASSIFICACAO_PESAGEM,"),
                              QStringLiteral(" ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ORIGEM, MODIFICADO)"),
                              QStringLiteral(" VALUES (:ID, :ID_LOTE_ABATE, :ID_ESPECIE_GADO, :CARCACA1, :CARCACA2, :PESO1, :PESO2,"),
                              QStringLiteral(" :ID_CLASSIFICACAO_PESAGEM, 24, 54, 'M', 0)")},
                             v);
                // These ids are the only trace of which rows are new; the undo deletes exactly
                // them.
                r.registro.inseridas.push_back(qint64(id));
            }
        };
        if (substitui) {
            // Every weighing of the lot in id order takes a new head; heads beyond them are added.
            auto sel = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ * FROM TORVA_PEC.CARCACA_PESAGEM"),
                                      QStringLiteral(" WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE ORDER BY ID_CARCACA_PESAGEM")},
                                     lote(p.idLote));
            // Takes the higher number of the first row and steps back by 2, so that row gets its
            // own pair again: with 11 and 12 it starts from 10 and writes 11 and 12. The following
            // rows are renumbered from there. There is a first row, because replacing is offered
            // only when weighings exist.
            double numero = std::max(sel->FieldByName(QStringLiteral("CARCACA1")).AsFloat(),
                                     sel->FieldByName(QStringLiteral("CARCACA2")).AsFloat()) - 2;
            int feitas = 0;
            // Stops at the heads asked for. With 15 weighings and 10 heads the last 5 rows stay as
            // they were, which is why the planned-heads check counts 15.
            for (sel->First(); !sel->Eof() && feitas < cabecas; sel->Next(), ++feitas) {
                RegistroGeracao::Anterior a{sel->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsInteger(), {}};
                // The old values must be collected before escreve runs, since afterwards the row
                // no longer holds them.
                for (const QString& c : kColunasSobrepostas)
                    a.valores[c] = sel->FieldByName(c).Value();
                r.registro.sobrepostas.push_back(a);
                escreve(numero, a.id);
                numero += 2;
            }
            // Carries on with the count and number the loop above reached: 20 heads over 15
            // weighings overwrite 15 rows and insert 5.
            for (; feitas < cabecas; ++feitas, numero += 2)
                escreve(numero, std::nullopt);
        } else {
            // New heads continue after the highest number used on either half. An empty lot gives
            // 0, so its first head is numbered 1 and 2.
            double numero = std::max(existentes->Fields(3).AsFloat(), existentes->Fields(4).AsFloat());
            for (int i = 0; i < cabecas; ++i, numero += 2)
                escreve(numero, std::nullopt);
        }
        // Has to come last: it sorts by the weights just written, and escreve would otherwise set
        // the qualities back to 24.
        atualizaCarcacas(p.idLote, cabecas);
    });
    // Reached only when the transaction call returned normally; an exception leaves the function
    // before the flag and the message.
    r.gerado = true;
    perguntas.tell(cg::MessageKind::Information, kConcluido);
    return r;
}

// Takes back one run of GeraPesagensLote from its record: inserted rows are deleted and
// overwritten rows get their saved values. Returns false when the user declines, with nothing
// touched. The record must belong to `idLote`, because the row statements also test the lot.
bool DesfazGeracao(const RegistroGeracao& registro, qint64 idLote, cg::Questions& perguntas)
{
    if (!perguntas.confirm(QStringLiteral("Deseja Desfazer o Processo? ")))
        return false;
    EmTransacao([&] {
        for (qint64 id : registro.inseridas)
            ExecutaLotes({QStringLiteral("DELETE /*PRG# 3362*/ FROM TORVA_PEC.CARCACA_PESAGEM"),
                          QStringLiteral(" WHERE ID_CARCACA_PESAGEM = :ID AND ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                         {{QStringLiteral("ID"), double(id)}, {QStringLiteral("ID_LOTE_ABATE"), double(idLote)}});
        // Each saved row is written back by its key, with the column names of kColunasSobrepostas
        // serving as the parameter names.
        for (const auto& a : registro.sobrepostas) {
            QVariantMap v = a.valores;
            v[QStringLiteral("ID")] = double(a.id);
            v[QStringLiteral("ID_LOTE_ABATE")] = double(idLote);
            // Turns every saved value into a plain double or a null. A column missing from the
            // saved map also ends up null, as value() then returns an invalid QVariant.
            for (const QString& c : kColunasSobrepostas)
                v[c] = v.value(c).isNull() ? QVariant() : QVariant(v.value(c).toDouble());
            // The casts give a type to the nulls, which may be bound for any of the restored
            // columns.
            ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.CARCACA_PESAGEM SET CARCACA1 = CAST(:CARCACA1 AS numeric),"),
                          QStringLiteral(" CARCACA2 = CAST(:CARCACA2 AS numeric), PESO1 = CAST(:PESO1 AS numeric), PESO2 = CAST(:PESO2 AS numeric),"),
                          QStringLiteral(" ID_CLASSIFICACAO_PESAGEM = CAST(:ID_CLASSIFICACAO_PESAGEM AS numeric),"),
                          QStringLiteral(" ID_QUALIDADE_CARCACA = CAST(:ID_QUALIDADE_CARCACA AS numeric),"),
                          QStringLiteral(" ID_TIPIFICACAO_GADO = CAST(:ID_TIPIFICACAO_GADO AS numeric),"),
                          QStringLiteral(" ID_ESPECIE_GADO = CAST(:ID_ESPECIE_GADO AS numeric), MODIFICADO = CAST(:MODIFICADO AS numeric)"),
                          QStringLiteral(" WHERE ID_CARCACA_PESAGEM = :ID AND ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                         v);
        }
        // Cleared only if this run wrote it, so a start date from before the generation survives
        // the undo.
        if (registro.inicioGravado)
            ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET DATA_INICIO = NULL WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                         lote(idLote));
    });
    perguntas.tell(cg::MessageKind::Information, kConcluido);
    return true;
}

// ---- Reclassification ------------------------------------------------------------------------------

std::vector<PesagemReclassificada> LePesagensLote(qint64 idLote)
{
    // Weighings come in slaughter order and then by key. The LEFT JOIN keeps those without a
    // slaughter record, which count as sequence 0 and so come first. A missing half weight counts
    // as 0 in the total.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ C.ID_CARCACA_PESAGEM, C.ID_ESPECIE_GADO, C.ID_TIPIFICACAO_GADO, C.ID_QUALIDADE_CARCACA,"),
         QStringLiteral("       C.ID_TIPIFICACAO_GADO_B, C.ID_QUALIDADE_CARCACA_B, COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0) PESO_TOTAL,"),
         QStringLiteral("       C.ID_ESPECIE_GADO || '-' || E.DESCRICAO DESCRICAO_ESPECIE"),
         QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C"),
         QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM"),
         QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
         QStringLiteral(" ORDER BY COALESCE(R.SEQUENCIA_ABATE, 0), C.ID_CARCACA_PESAGEM")},
        lote(idLote));
    std::vector<PesagemReclassificada> v;
    // Filled by position, so the SELECT's columns and the members of PesagemReclassificada must
    // keep the same order. The codes are taken as QVariant to keep a null apart from 0, a
    // difference ConfirmaReclassificacao writes back.
    for (q->First(); !q->Eof(); q->Next())
        v.push_back({q->Fields(0).AsInteger(), q->Fields(1).Value(), q->Fields(2).Value(), q->Fields(3).Value(),
                     q->Fields(4).Value(), q->Fields(5).Value(), q->Fields(6).AsFloat(), q->Fields(7).AsString()});
    return v;
}

// Writes the reclassified weighings and closes the lot as one unit. Returns nullopt on success, or
// the refusal for the first weighing whose total fits no band of the company. Database errors are
// not turned into refusals: they pass on to the caller as exceptions.
std::optional<cg::Refusal> ConfirmaReclassificacao(qint64 idLote, double codigoEmpresa,
                                                   const std::vector<PesagemReclassificada>& pesagens, bool mostraMeiaB,
                                                   const std::function<void()>& aguarde)
{
    std::optional<cg::Refusal> recusa;
    // A local type, so the catch below takes only the "no band" case and nothing else.
    struct SemFaixa {};
    try {
        EmTransacao([&] {
            // The company's bands are read once, before the loop, and serve all the weighings.
            const Faixas faixas(codigoEmpresa);
            for (const PesagemReclassificada& p : pesagens) {
                const double banda = faixas.de(p.pesoTotal, p.especie.toDouble());
                if (banda == 0) {
                    recusa = cg::Refusal::error(QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: ") + p.descricaoEspecie
                                                + QStringLiteral(" Peso: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(p.pesoTotal)
                                                + QStringLiteral(" Empresa: ") + QString::number(codigoEmpresa, 'f', 0));
                    // Leaves by exception because earlier weighings of the loop may already be
                    // updated; a plain return would end the transaction as a success with those
                    // changes in it. The refusal is kept outside the lambda and so is still there
                    // for the catch.
                    throw SemFaixa{};
                }
                // Null and empty text both become null, while "0" stays 0, so an unset code is not
                // stored as code 0.
                auto num = [](const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toDouble()); };
                // When the B half is not shown, its two codes are bound as null whatever the
                // weighing carries, and both updates below write that null.
                const QVariantMap v{{QStringLiteral("BANDA"), banda},
                                    {QStringLiteral("QA"), num(p.qualidadeA)},
                                    {QStringLiteral("TA"), num(p.tipificacaoA)},
                                    {QStringLiteral("ESP"), num(p.especie)},
                                    {QStringLiteral("TB"), mostraMeiaB ? num(p.tipificacaoB) : QVariant()},
                                    {QStringLiteral("QB"), mostraMeiaB ? num(p.qualidadeB) : QVariant()},
                                    {QStringLiteral("ID"), double(p.id)}};
                // The slaughter record has no band column in its UPDATE, so its map is the same
                // one without :BANDA.
                QVariantMap r = v;
                r.remove(QStringLiteral("BANDA"));
                // The weighing and its slaughter record are updated within the same stretch of
                // replication mode, and the mode is off again before the next weighing is looked
                // up.
                comReplicacao([&] {
                    ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.CARCACA_PESAGEM SET ID_CLASSIFICACAO_PESAGEM = :BANDA,"),
                                  QStringLiteral(" ID_QUALIDADE_CARCACA = CAST(:QA AS numeric), ID_TIPIFICACAO_GADO = CAST(:TA AS numeric),"),
                                  QStringLiteral(" ID_ESPECIE_GADO = CAST(:ESP AS numeric), ID_TIPIFICACAO_GADO_B = CAST(:TB AS numeric),"),
                                  QStringLiteral(" ID_QUALIDADE_CARCACA_B = CAST(:QB AS numeric), MODIFICADO = 1 WHERE ID_CARCACA_PESAGEM = :ID")},
                                 v);
                    ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.REGISTRO_ABATE SET ID_ESPECIE = CAST(:ESP AS numeric),"),
                                  QStringLiteral(" ID_QUALIDADE = CAST(:QA AS numeric), ID_QUALIDADE_B = CAST(:QB AS numeric),"),
                                  QStringLiteral(" ID_TIPIFICACAO = CAST(:TA AS numeric), ID_TIPIFICACAO_B = CAST(:TB AS numeric)"),
                                  QStringLiteral(" WHERE ID_CARCACA_PESAGEM = :ID")},
                                 r);
                });
            }
            // Optional callback, run once all weighings are written and before the procedures
            // start. The test is needed because calling an empty std::function throws.
            if (aguarde)
                aguarde();
            // Runs after the loop so that the bonus, the release and the closing work on the new
            // classifications. EncerraLote uses the same block without the release step.
            ExecutaLotes({QStringLiteral("BEGIN"),
                          QStringLiteral("torva_pec.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, :p_codigo_empresa);"),
                          QStringLiteral("torva_pec.pkg_lote_abate.liberar_pesagem(:p_id_lote_abate, :p_codigo_empresa);"),
                          QStringLiteral("torva_pec.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa);"),
                          QStringLiteral("END;")},
                         {{QStringLiteral("p_id_lote_abate"), double(idLote)}, {QStringLiteral("p_codigo_empresa"), codigoEmpresa}});
        });
    } catch (const SemFaixa&) {
        return recusa;
    }
    return std::nullopt;
}

// ---- Dead animals and closing -------------------------------------------------------------------------

namespace {

// Gathers all the figures in one row. Starting from (SELECT 1) with a LEFT JOIN means a company
// without parameters still yields a row: its two classifications are then null, and the counts
// that compare with them are 0.
std::unique_ptr<cg::Query> dadosMortos(qint64 idLote, double codigoEmpresa)
{
    return ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ P.TIPIFICACAO_MORTOS, P.TIPIFICACAO_SEQUESTRO,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
         QStringLiteral("      AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_MORTOS) QTDE_MORTOS_VIAGEM,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
         QStringLiteral("      AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_SEQUESTRO) QTDE_MORTOS_SEQUESTRO,"),
         QStringLiteral("  (SELECT COALESCE(SUM(COALESCE(C.QUANTIDADE, 0) + COALESCE(C.QUANTIDADE_MORTO, 0)), 0)"),
         QStringLiteral("     FROM TORVA_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) QTDE_RECEBIDA,"),
         QStringLiteral("  (SELECT COALESCE(SUM(COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0)), 0) FROM TORVA_PEC.CARCACA_PESAGEM C"),
         QStringLiteral("    WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_MORTOS) PESO_MORTOS_VIAGEM,"),
         QStringLiteral("  (SELECT COALESCE(SUM(COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0)), 0) FROM TORVA_PEC.CARCACA_PESAGEM C"),
         QStringLiteral("    WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_SEQUESTRO) PESO_MORTOS_SEQUESTRO,"),
         QStringLiteral("  (SELECT COALESCE(SUM(C.QUANTIDADE_MORTO), 0) FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
         QStringLiteral("    WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) QUANTIDADE_MORTO,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) PESADAS"),
         QStringLiteral("  FROM (SELECT 1) X LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA")},
        {{QStringLiteral("ID_LOTE_ABATE"), double(idLote)}, {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
}

} // namespace

// Compares the counts declared in `m` with the lot's weighings and pens, and returns the first
// mismatch in the order of the tests, or nullopt when everything agrees. It only reads;
// GravaMortos does the writing.
std::optional<cg::Refusal> VerificaMortos(qint64 idLote, double codigoEmpresa, const MortosLote& m)
{
    auto q = dadosMortos(idLote, codigoEmpresa);
    auto n = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsFloat(); };
    // Null and 0 both mean that no classification is set up. These two tests come before the
    // counts, since without a classification a count of 0 would look like a match.
    if (q->FieldByName(QStringLiteral("TIPIFICACAO_MORTOS")).IsNull() || n("TIPIFICACAO_MORTOS") == 0)
        return cg::Refusal::warning(QStringLiteral("Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem nos Parametros de Compra Gado! Verifique!"));
    if (q->FieldByName(QStringLiteral("TIPIFICACAO_SEQUESTRO")).IsNull() || n("TIPIFICACAO_SEQUESTRO") == 0)
        return cg::Refusal::warning(QStringLiteral("Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro nos Parametros de Compra Gado! Verifique!"));
    // Exact comparison works here because the database side is a whole count held in a double. The
    // declared number must equal the weighings carrying the classification, neither more nor
    // fewer.
    if (m.sequestro != n("QTDE_MORTOS_SEQUESTRO"))
        return cg::Refusal::warning(QStringLiteral("\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens cadastradas para este Lote! Verifique!"));
    if (m.viagem != n("QTDE_MORTOS_VIAGEM"))
        return cg::Refusal::warning(QStringLiteral("\"Atenção! A quantidade de animais mortos em Viagem não confere com as pesagens cadastradas para este Lote! Verifique!"));
    // Received heads are the live and the dead of all the lot's pens. With 48 live and 2 dead, 50
    // weighed heads pass and 51 are refused. The weighed heads are those the caller passes in `m`,
    // not the PESADAS of the query.
    if (n("QTDE_RECEBIDA") < m.pesadas)
        return cg::Refusal::warning(QStringLiteral("\"Operação não permitida! Quantidade de animais Pesadas(%1) ultrapassou a quantidade Recebida(%2)!")
                                        .arg(QString::number(m.pesadas, 'f', 0), QString::number(n("QTDE_RECEBIDA"), 'f', 0)));
    return std::nullopt;
}

// Starting figures for the confirmation of the dead animals. The first one is the dead recorded in
// the pens, whereas VerificaMortos compares with the weighings, so the two can differ.
PrevioMortos LePrevioMortos(qint64 idLote, double codigoEmpresa)
{
    auto q = dadosMortos(idLote, codigoEmpresa);
    auto n = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsFloat(); };
    // Filled by position: the order must match the members of PrevioMortos.
    return {n("QUANTIDADE_MORTO"), n("QTDE_MORTOS_SEQUESTRO"), n("PESO_MORTOS_VIAGEM"), n("PESO_MORTOS_SEQUESTRO"), n("PESADAS")};
}

// Stores the two counts as given. VerificaMortos is not called from here, so a caller that wants
// the counts checked has to do that first.
void GravaMortos(qint64 idLote, const MortosLote& m)
{
    EmTransacao([&] {
        ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET QTDE_MORTOS_VIAGEM = :V, QTDE_MORTOS_SEQUESTRO = :S"),
                      QStringLiteral(" WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                     {{QStringLiteral("V"), m.viagem}, {QStringLiteral("S"), m.sequestro}, {QStringLiteral("ID_LOTE_ABATE"), double(idLote)}});
    });
}

// Only the lot's key and the two counts are stored values, with nulls read as 0, and TOTAL_MORTOS
// is their sum. The weights, the company and the weighed heads come as numeric zeros, which gives
// the result those columns without reading them from anywhere.
QStringList SqlMortosLote()
{
    return {QStringLiteral("SELECT /*PRG# 3362*/ ID_LOTE_ABATE, COALESCE(QTDE_MORTOS_VIAGEM, 0) QTDE_MORTOS_VIAGEM,"),
            QStringLiteral("       COALESCE(QTDE_MORTOS_SEQUESTRO, 0) QTDE_MORTOS_SEQUESTRO,"),
            QStringLiteral("       COALESCE(QTDE_MORTOS_VIAGEM, 0) + COALESCE(QTDE_MORTOS_SEQUESTRO, 0) TOTAL_MORTOS,"),
            QStringLiteral("       CAST(0 AS numeric) PESO_MORTOS_VIAGEM, CAST(0 AS numeric) PESO_MORTOS_SEQUESTRO,"),
            QStringLiteral("       CAST(0 AS numeric) PESO_TOTAL_MORTOS, CAST(0 AS numeric) CODIGO_EMPRESA, CAST(0 AS numeric) QTDE_PESADAS"),
            QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")};
}

// Finds the row by :OLD_ID_LOTE_ABATE, the key under its old-value name, and takes the counts
// under the column names of SqlMortosLote. It writes the same two columns as GravaMortos.
QStringList SqlAtualizaMortosLote()
{
    return {QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET QTDE_MORTOS_VIAGEM = :QTDE_MORTOS_VIAGEM,"),
            QStringLiteral("       QTDE_MORTOS_SEQUESTRO = :QTDE_MORTOS_SEQUESTRO"),
            QStringLiteral(" WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE")};
}

// Closes a lot after the user's confirmation. `encerrado` is set only when the procedures have
// run; `recusa` is set when the lot was closed before; neither is set when the user, or the
// confirmation of the dead animals, stops it.
ResultadoEncerramento EncerraLote(qint64 idLote, double codigoEmpresa, int informarAnimaisMortos, cg::Questions& perguntas,
                                  const std::function<bool(const PrevioMortos&)>& confirmaMortos)
{
    ResultadoEncerramento r;
    if (!perguntas.confirm(QStringLiteral("Deseja Encerrar o Lote?")))
        return r;
    // Read after the question has been answered, so a closing made while the question was open is
    // noticed.
    auto l = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ DATA_ENCERRAMENTO FROM TORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                           lote(idLote));
    if (!l->IsEmpty() && !l->Fields(0).IsNull()) {
        r.recusa = avisoAtencao(QStringLiteral("Atenção!\rEste Lote já foi encerrado."));
        return r;
    }
    // With the parameter at 1 the callback must exist and return true; a missing callback stops
    // the closing just as a false answer does. The figures are queried only if there is a callback
    // to receive them. With any other value this step is skipped.
    if (informarAnimaisMortos == 1 && !(confirmaMortos && confirmaMortos(LePrevioMortos(idLote, codigoEmpresa))))
        return r;
    EmTransacao([&] {
        // The bonus is updated before the weighing is closed, both for the same lot and company
        // and in one transaction.
        ExecutaLotes({QStringLiteral("BEGIN"),
                      QStringLiteral("torva_pec.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, :p_codigo_empresa);"),
                      QStringLiteral("torva_pec.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa);"),
                      QStringLiteral("END;")},
                     {{QStringLiteral("p_id_lote_abate"), double(idLote)}, {QStringLiteral("p_codigo_empresa"), codigoEmpresa}});
    });
    r.encerrado = true;
    return r;
}

// ---- The day's schedule ---------------------------------------------------------------------------------

namespace {

// Parameters shared by the schedule's statements. A production line of 0 means every line, through
// the ":ID_LINHA_PRODUCAO = 0 OR" test those statements carry.
QVariantMap dia(const DiaEscala& d)
{
    return {{QStringLiteral("DATA"), d.data},
            {QStringLiteral("CODIGO_EMPRESA"), d.codigoEmpresa},
            {QStringLiteral("ID_LINHA_PRODUCAO"), d.idLinhaProducao}};
}

} // namespace

// Tells whether the day's schedule has an export on record. The answer covers the whole company:
// the production line of `d` is not used.
bool EscalaExportada(const DiaEscala& d)
{
    try {
        // Asks the catalog first, because querying a schema that does not exist raises an error,
        // and the catch below would then lock every day. PostgreSQL stores unquoted names in lower
        // case, hence 'inac' here and INAC in the next statement.
        auto u = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3359*/ COUNT(*) FROM PG_CATALOG.PG_NAMESPACE"),
                                QStringLiteral(" WHERE NSPNAME = 'inac'")});
        // Without the schema there is no export history, so the day counts as not exported.
        if (u->Fields(0).AsInteger() == 0)
            return false;
        auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3359*/ COUNT(*) FROM INAC.HISTORICO_EXPORTACAO_ESCALA"),
                                QStringLiteral(" WHERE CAST(DATA_ABATE AS date) = :DATA AND CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                               {{QStringLiteral("DATA"), d.data}, {QStringLiteral("CODIGO_EMPRESA"), d.codigoEmpresa}});
        return q->Fields(0).AsInteger() > 0;
    } catch (const std::exception&) {
        // A check that cannot be made locks the day: nothing changes a schedule that may be out.
        return true;
    }
}

// Tells whether lots of the day may be moved. There must be at least one lot, and a schedule that
// the parameters close must not have any weighing yet.
bool MoverHabilitado(const DiaEscala& d)
{
    // The lots are counted for the chosen line, but the weighings for all lines of the company on
    // that day, so a weighing on one line also counts for the others.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3359*/"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.LOTE_ABATE L JOIN TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("      ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("    WHERE CAST(L.DATA AS date) = :DATA AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral("      AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)) LOTES,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.CARCACA_PESAGEM C JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
         QStringLiteral("     JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("    WHERE CAST(L.DATA AS date) = :DATA AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA) ABATIDOS,"),
         QStringLiteral("  (SELECT COALESCE(MAX(P.FECHAMENTO_ESCALA_ABATE), 0) FROM TORVA_PEC.PARAMETROS P"),
         QStringLiteral("    WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA) FECHAMENTO")},
        dia(d));
    if (q->Fields(0).AsInteger() == 0)
        return false;
    // With FECHAMENTO at 1 and 5 weighings the answer is false, and with 1 and none it is true.
    // With any other value the weighings do not matter.
    return q->Fields(2).AsInteger() != 1 || q->Fields(1).AsInteger() == 0;
}

// Adds a lot for the order at the end of the day's sequence and returns its key in `idLote`, or a
// refusal in `recusa`.
ResultadoNovoLote NovoLoteEscala(const DiaEscala& d, qint64 idOrdem)
{
    ResultadoNovoLote r;
    // Assigns and tests in one go: a refusal from LancarLoteAbatePreco ends here, before the lock
    // is taken or a key is drawn.
    if ((r.recusa = LancarLoteAbatePreco(idOrdem)))
        return r;
    // The advisory lock below lasts until the transaction ends, so the lock, the reading of the
    // highest sequence and the INSERT must stay in this one transaction. Otherwise two users could
    // read the same highest sequence.
    EmTransacao([&] {
        // One new lot of the day and line at a time: the next sequence is read under the lock.
        ExecutaLotes({QStringLiteral("SELECT /*PRG# 3359*/ PG_ADVISORY_XACT_LOCK(HASHTEXTEXTENDED('escala:' || :DATA || ':' || :CODIGO_EMPRESA"),
                      QStringLiteral("       || ':' || :ID_LINHA_PRODUCAO, 0))")},
                     {{QStringLiteral("DATA"), d.data.toString(Qt::ISODate)},
                      {QStringLiteral("CODIGO_EMPRESA"), QString::number(d.codigoEmpresa, 'f', 0)},
                      {QStringLiteral("ID_LINHA_PRODUCAO"), QString::number(d.idLinhaProducao, 'f', 0)}});
        auto s = ConsultaLotes(
            {QStringLiteral("SELECT /*PRG# 3359*/ COALESCE(MAX(L.SEQUENCIA), 0) FROM TORVA_PEC.LOTE_ABATE L"),
             QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
             QStringLiteral(" WHERE CAST(L.DATA AS date) = :DATA AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
             QStringLiteral("   AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)")},
            dia(d));
        // A day without lots gives 0 and so sequence 1; with a highest sequence of 7 the new lot
        // gets 8. The maximum is taken for the chosen line, or over all lines when it is 0.
        const double sequencia = s->Fields(0).AsFloat() + 1;
        const double id = ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_LOTE_ABATE"));
        ExecutaLotes({QStringLiteral("INSERT /*PRG# 3359*/ INTO TORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA, ID_ORDEM_COMPRA_GADO)"),
                      QStringLiteral(" VALUES (:ID_LOTE_ABATE, :SEQUENCIA, :DATA, :ID_ORDEM_COMPRA_GADO)")},
                     {{QStringLiteral("ID_LOTE_ABATE"), id},
                      {QStringLiteral("SEQUENCIA"), sequencia},
                      {QStringLiteral("DATA"), d.data},
                      {QStringLiteral("ID_ORDEM_COMPRA_GADO"), double(idOrdem)}});
        r.idLote = qint64(id);
    });
    return r;
}

// Removes a lot that nothing depends on yet. Returns nullopt when the DELETE was run, otherwise
// the reason why not.
std::optional<cg::Refusal> ExcluiLoteEscala(qint64 idLote)
{
    // Pens allotted to the lot are checked first and on their own because they have their own
    // message, which sends the user to the allotment.
    auto c = ConsultaLotes({QStringLiteral(" Select /*PRG# 3359*/ id_lote_abate "), QStringLiteral("   From torva_pec.lote_abate_curral "),
                            QStringLiteral("  Where id_lote_abate = :id_lote_abate ")},
                           {{QStringLiteral("id_lote_abate"), double(idLote)}});
    if (!c->IsEmpty() && c->Fields(0).AsFloat() != 0)
        return avisoAtencao(QStringLiteral("O Lote não pode ser excluído.\rVerifique na Escala do Abate a Alocação de Currais"));
    std::optional<cg::Refusal> recusa;
    EmTransacao([&] {
        // Adds four counts into one figure: weighings, prices, settlement lines, and the lot
        // itself if it carries a settlement. Any of them above 0 blocks the removal. The count
        // runs in the same transaction as the DELETE, right before it.
        auto u = ConsultaLotes(
            {QStringLiteral("SELECT /*PRG# 3359*/"),
             QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :ID)"),
             QStringLiteral("  + (SELECT COUNT(*) FROM TORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :ID)"),
             QStringLiteral("  + (SELECT COUNT(*) FROM TORVA_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = :ID)"),
             QStringLiteral("  + (SELECT COUNT(*) FROM TORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID AND ID_ACERTO IS NOT NULL)")},
            {{QStringLiteral("ID"), double(idLote)}});
        // A plain return is enough here, since nothing has been written at this point; the refusal
        // sits outside the lambda so that it outlives it.
        if (u->Fields(0).AsInteger() > 0) {
            recusa = avisoAtencao(QStringLiteral("O Lote não pode ser excluído.\rExistem pesagens, preços ou acerto lançados para este Lote"));
            return;
        }
        ExecutaLotes({QStringLiteral("DELETE /*PRG# 3359*/ FROM TORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")}, lote(idLote));
    });
    return recusa;
}

// Moves a lot one way or the other in the day's order. The change itself is made by the database
// procedures; whether moving is allowed is not tested here but in MoverHabilitado.
void MoveLoteEscala(const DiaEscala& d, qint64 idLote, bool antes)
{
    EmTransacao([&] {
        QVariantMap v = dia(d);
        v[QStringLiteral("ID_LOTE_ABATE")] = double(idLote);
        // Replaces the plain date that dia() put in the map with a date and time at midnight, so
        // this line has to come after that call.
        v[QStringLiteral("DATA")] = QDateTime(d.data, QTime(0, 0));
        ExecutaLotes({QStringLiteral("BEGIN"),
                      antes ? QStringLiteral("TORVA_PEC.PKG_LOTE_ABATE.ADIANTA_ABATE(:ID_LOTE_ABATE, :DATA, :CODIGO_EMPRESA, :ID_LINHA_PRODUCAO);")
                            : QStringLiteral("TORVA_PEC.PKG_LOTE_ABATE.RETARDA_ABATE(:ID_LOTE_ABATE, :DATA, :CODIGO_EMPRESA, :ID_LINHA_PRODUCAO);"),
                      QStringLiteral("END;")},
                     v);
    });
}

// The planned quantity is the heads in the pens, or the heads of the order's items while the pens
// hold 0: with 0 in pens and 40 in items it is 40. The totals are built in the outer SELECT
// because they sum columns that the inner one computes. The LATERAL part aggregates without GROUP
// BY and so yields one row per lot, which keeps lots without pens in the list with zeros.
QStringList SqlEscalaDia()
{
    // Heads in the lot's pens by the species of their reception: sheep and bulls by the species'
    // name, other males as steers, females as cows. The day's totals run over every row.
    return {QStringLiteral("SELECT /*PRG# 3359*/ ESCALA.*, COALESCE(NULLIF(ESCALA.QUANTIDADE, 0), ESCALA.QUANTIDADE_ITENS) QUANTIDADE_PREVISTA,"),
            QStringLiteral("       SUM(ESCALA.QUANTIDADE) OVER () QUANTIDADE_TOTAL,"),
            QStringLiteral("       SUM(ESCALA.QUANTIDADE_TOURO) OVER () QUANTIDADE_TOURO_TOTAL,"),
            QStringLiteral("       SUM(ESCALA.QUANTIDADE_OVINOS) OVER () QUANTIDADE_OVINOS_TOTAL,"),
            QStringLiteral("       SUM(ESCALA.QUANTIDADE_BOI) OVER () QUANTIDADE_BOI_TOTAL,"),
            QStringLiteral("       SUM(ESCALA.QUANTIDADE_VACA) OVER () QUANTIDADE_VACA_TOTAL,"),
            QStringLiteral("       SUM(COALESCE(NULLIF(ESCALA.QUANTIDADE, 0), ESCALA.QUANTIDADE_ITENS)) OVER () QUANTIDADE_PREVISTA_TOTAL"),
            QStringLiteral("  FROM (SELECT L.ID_LOTE_ABATE, L.SEQUENCIA, L.NUMERO_LOTE, L.DATA, L.ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("       L.SITUACAO SITUACAO_LOTE, L.DATA_INICIO, L.DATA_FIM, L.OBSERVACOES,"),
            QStringLiteral("       SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL,"),
            QStringLiteral("       COALESCE(NULLIF(SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE), 1, 200), ''),"),
            QStringLiteral("                SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(L.ID_ORDEM_COMPRA_GADO), 1, 200)) PROCEDENCIA,"),
            QStringLiteral("       COALESCE(TORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE),"),
            QStringLiteral("                TORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(L.ID_ORDEM_COMPRA_GADO)) PECUARISTA,"),
            QStringLiteral("       SUBSTR(TORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) ESPECIE,"),
            QStringLiteral("       CB.QUANTIDADE, CB.QUANTIDADE_TOURO, CB.QUANTIDADE_OVINOS, CB.QUANTIDADE_BOI, CB.QUANTIDADE_VACA,"),
            QStringLiteral("       (SELECT COALESCE(SUM(I.QUANTIDADE), 0) FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
            QStringLiteral("         WHERE I.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO) QUANTIDADE_ITENS,"),
            QStringLiteral("       COALESCE(NULLIF(O.OBSERVACAO_RECEBIMENTO, ''), CB.OBSERVACAO_CURRAIS) OBSERVACAO_RECEBIMENTO,"),
            QStringLiteral("       COALESCE(O.RASTREADO, 0) RASTREADO,"),
            QStringLiteral("       CASE WHEN COALESCE(O.RASTREADO, 0) = 1 THEN 'Sim' ELSE 'Não' END LOTE_RASTREAO,"),
            QStringLiteral("       O.ID_PROPRIEDADE_RURAL PROPRIEDADE_RURAL"),
            QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("  CROSS JOIN LATERAL (SELECT COALESCE(SUM(C.QUANTIDADE), 0) QUANTIDADE,"),
            QStringLiteral("       COALESCE(SUM(C.QUANTIDADE) FILTER (WHERE UPPER(E.DESCRICAO) LIKE '%TOURO%'), 0) QUANTIDADE_TOURO,"),
            QStringLiteral("       COALESCE(SUM(C.QUANTIDADE) FILTER (WHERE UPPER(E.DESCRICAO) LIKE '%OVINO%'), 0) QUANTIDADE_OVINOS,"),
            QStringLiteral("       COALESCE(SUM(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M' AND UPPER(E.DESCRICAO) NOT LIKE '%TOURO%'"),
            QStringLiteral("                                          AND UPPER(E.DESCRICAO) NOT LIKE '%OVINO%'), 0) QUANTIDADE_BOI,"),
            QStringLiteral("       COALESCE(SUM(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'F' AND UPPER(E.DESCRICAO) NOT LIKE '%OVINO%'), 0) QUANTIDADE_VACA,"),
            QStringLiteral("       STRING_AGG(NULLIF(C.OBSERVACAO, ''), ' ' ORDER BY C.NUMERO_CURRAL) OBSERVACAO_CURRAIS"),
            QStringLiteral("       FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
            QStringLiteral("       LEFT JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"),
            QStringLiteral("       LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
            QStringLiteral("      WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) CB"),
            QStringLiteral(" WHERE CAST(L.DATA AS date) = :DATA_ABATE AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            QStringLiteral("   AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)) ESCALA"),
            QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("/* Clausula ORDER BY */"),
            QStringLiteral("ORDER BY SEQUENCIA, NUMERO_LOTE")};
}

// Splits by sex alone, so bulls and sheep fall under their sex here, while SqlEscalaDia lists them
// apart.
TotaisEscala TotaisDoDia(const DiaEscala& d)
{
    // Q_Total: heads in the day's pens of the company and line, by the species' sex.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3359*/ COALESCE(SUM(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M'), 0) TOTAL_BOI,"),
         QStringLiteral("       COALESCE(SUM(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'F'), 0) TOTAL_VACA,"),
         QStringLiteral("       COALESCE(SUM(C.QUANTIDADE), 0) TOTAL_GERAL"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
         QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
         QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
         QStringLiteral(" WHERE CAST(L.DATA AS date) = :DATA AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral("   AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)")},
        dia(d));
    // Heads without a known species or sex count only in the general total: 30 male, 20 female and
    // 5 unknown give 30, 20 and 55. A day without pens gives three zeros, since the aggregate
    // still returns a row.
    return {q->Fields(0).AsFloat(), q->Fields(1).AsFloat(), q->Fields(2).AsFloat()};
}

// SEQ is the slaughter sequence, or the weighing's position by key when it has none, and ORDER BY
// 1 sorts by it. LePesagensLote treats a missing sequence as 0 instead, so the two lists can be
// ordered differently: match their rows by ID_CARCACA_PESAGEM and not by position.
QStringList SqlPesagensReclassificacao()
{
    return {QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(R.SEQUENCIA_ABATE, ROW_NUMBER() OVER (ORDER BY C.ID_CARCACA_PESAGEM)) SEQ,"),
            QStringLiteral("       C.ID_CARCACA_PESAGEM, C.ID_ESPECIE_GADO ESPECIE_A, C.ID_ESPECIE_GADO || '-' || E.DESCRICAO DESCRICAO_ESPECIE,"),
            QStringLiteral("       C.ID_TIPIFICACAO_GADO TIPIFICACAO_A, C.ID_QUALIDADE_CARCACA QUALIDADE_A, C.PESO1 PESO_A,"),
            QStringLiteral("       C.ID_TIPIFICACAO_GADO_B TIPIFICACAO_B, C.ID_QUALIDADE_CARCACA_B QUALIDADE_B, C.PESO2 PESO_B,"),
            QStringLiteral("       COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0) PESO_TOTAL, CP.DESCRICAO CLASSIFICACAO,"),
            QStringLiteral("       L.DATA_ENCERRAMENTO, L.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA"),
            QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C"),
            QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM"),
            QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
            QStringLiteral(" ORDER BY 1, C.ID_CARCACA_PESAGEM")};
}

// Only a value of 1 turns the B half on; a company without a parameter row gets false.
// ConfirmaReclassificacao takes a flag of this meaning and writes null to the B columns when it is
// false.
bool MostraMeiaB(double codigoEmpresa)
{
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ UTILIZA_DESCLASSIFICACAO_BANDA FROM TORVA_PEC.PARAMETROS"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                           {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    return !q->IsEmpty() && q->Fields(0).AsInteger() == 1;
}
