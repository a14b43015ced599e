/*
 * Turns the facts of one opening of the title window into an ordered list of steps, each naming a
 * control, a property and a value. No control is touched here: the caller reads the configuration
 * rows with LeLinhasExibicaoTitulo, adds the mode and the title's own columns, and passes them to
 * ExibicaoDoTitulo. That function only appends, so a rule overrides an earlier one by coming after
 * it, and moving a block changes the result. The employee's distribution flag travels beside the
 * steps, because a later block reads it and the next opening starts from it.
 */
#include "payables/core/ExibicaoTitulo.h"

#include "payables/core/ConsultaTitulo.h"

#include <QStringList>

namespace {

// The header's coded fields and their lookup buttons.
const QStringList kEmpresa{QStringLiteral("DBEdit20"), QStringLiteral("b_Empresa")};
const QStringList kLocal{QStringLiteral("DBEdit13"), QStringLiteral("B_Local")};
const QStringList kEspecie{QStringLiteral("DBEdit15"), QStringLiteral("B_Especie")};
const QStringList kFornecedor{QStringLiteral("DBEdit2"), QStringLiteral("b_Fornecedor")};
// Both names are also in kTermos, so the control set of the mode opens or closes the currency
// before the payments rule looks at it.
const QStringList kMoeda{QStringLiteral("DBEdit4"), QStringLiteral("b_indice")};
const QStringList kDesconto{QStringLiteral("AdrockDBCalcEdit4"), QStringLiteral("DBComboBox1"), QStringLiteral("DBDateEdit4")};
// In the restricted control set these follow the employee's distribution flag; in the full set
// they are opened outright.
const QStringList kCusto{QStringLiteral("b_adiciona"), QStringLiteral("b_modifica"), QStringLiteral("b_exclui")};
// The amounts and bank fields the full-edit set opens and the restricted one closes.
const QStringList kTermos{QStringLiteral("DBEdit4"),  QStringLiteral("dbMultaPerc"), QStringLiteral("dbMoraPerc"),
                          QStringLiteral("DBEdit12"), QStringLiteral("DBEdit8"),     QStringLiteral("DBEdit9"),
                          QStringLiteral("DBEdit16"), QStringLiteral("DBEdit10"),    QStringLiteral("DBEdit11"),
                          QStringLiteral("DBEdit14"), QStringLiteral("b_indice"),    QStringLiteral("b_Banco"),
                          QStringLiteral("dbEdtTaxaBoleto")};

// Writes into the caller's result through a reference, so it must not outlive that object. It
// keeps no state of its own: call order is step order.
struct Passos {
    ExibicaoTitulo& x;
    void poe(const QStringList& nomes, Propriedade p, bool valor)
    {
        for (const QString& n : nomes)
            x.passos.push_back({n, p, valor});
    }
    void habilita(const QStringList& nomes, bool valor = true) { poe(nomes, Propriedade::Habilitado, valor); }
    void mostra(const QStringList& nomes, bool valor = true) { poe(nomes, Propriedade::Visivel, valor); }
    // The sense is the reverse of habilita: true closes the field. The two are separate
    // properties, so lifting read-only does not enable a disabled control.
    void leitura(const QStringList& nomes, bool valor = true) { poe(nomes, Propriedade::SomenteLeitura, valor); }
};

} // namespace

// Runs through the whole list without stopping at the first match, because the last step for a
// name and property decides. Steps of true and then false for DBEdit4 give false. ExibicaoDoTitulo
// also calls it halfway through, when it answers for the steps appended so far.
std::optional<bool> ExibicaoTitulo::estado(const QString& nome, Propriedade propriedade) const
{
    std::optional<bool> v;
    for (const Passo& p : passos)
        if (p.nome == nome && p.propriedade == propriedade)
            v = p.valor;
    return v;
}

// The numbered blocks run from general to particular: record state and approval, then the control
// set of the mode, then exceptions by origin, list and taxation. An exception works only because
// it is appended after the set it corrects.
ExibicaoTitulo ExibicaoDoTitulo(const EntradaExibicaoTitulo& e)
{
    ExibicaoTitulo x;
    Passos s{x};
    // Starts from the last opening's value, which stays in force when the employee row gives no
    // flag or when no approval branch consults it.
    x.alteraDistribuicao = e.alteraDistribuicao;
    const QString& o = e.origem;
    const bool adiantamento = e.modo == ModoTitulo::AdiantamentoNovo || e.modo == ModoTitulo::AdiantamentoExistente;
    const bool notas = o == QLatin1String("M") || o == QLatin1String("T") || o == QLatin1String("A");
    const bool aprovado = e.situacaoAprovacao == QLatin1String("A") || e.situacaoAprovacao == QLatin1String("V");
    // The replication rule of the company field.
    const auto empresaPorReplicacao = [&] {
        // Only the value 1 locks the company. The field and its button are disabled and the field
        // is also made read-only; any other value reverses both properties, so either call undoes
        // an earlier one completely.
        const bool replica = e.utilizaReplicacao == 1;
        s.habilita(kEmpresa, !replica);
        s.leitura({QStringLiteral("DBEdit20")}, replica);
    };

    // 2. The advance's totals and compensations.
    s.mostra({QStringLiteral("p_Total"), QStringLiteral("gbTipoBaixa")}, o == QLatin1String("A"));
    x.legendaNotaEntrada = o == QLatin1String("A") ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada");
    // 8. The day's rate.
    s.mostra({QStringLiteral("Label45"), QStringLiteral("DBText28")}, e.cotacaoDia);
    // 12 to 16. By the record's state and approval.
    const auto distribuicaoDoFuncionario = [&] {
        // Without a flag no step is added and the value from the last opening is kept; treating it
        // as 0 would close the cost buttons instead.
        if (!e.alterarDistribuicao)
            return;
        x.alteraDistribuicao = *e.alterarDistribuicao != 0;
        s.habilita(kCusto, x.alteraDistribuicao);
    };
    // The first matching branch wins, so a record in insert ignores the approval state. With
    // approval on, situation "A" and origin "M" reach the locking branch, while origin "P" reaches
    // the last one. An existing title with approval off matches no branch and gets its state from
    // the later blocks.
    if (e.inserindo) {
        s.habilita(QStringList{QStringLiteral("RG_Origem"), QStringLiteral("DBEdit1"), QStringLiteral("DBDateEdit2"),
                               QStringLiteral("DBDateEdit3"), QStringLiteral("DBEdit7")}
                   + kEmpresa + kEspecie + kMoeda + kFornecedor);
        s.mostra({QStringLiteral("Label32"), QStringLiteral("TabSheet6")}, notas);
    } else if (e.aprovacaoPagamento == 1 && !aprovado) {
        s.habilita(QStringList{QStringLiteral("RG_Origem"), QStringLiteral("DBEdit1"), QStringLiteral("DBDateEdit2"),
                               QStringLiteral("DBDateEdit3"), QStringLiteral("DBEdit7")}
                   + kEspecie + kMoeda + kFornecedor + kDesconto);
        s.mostra({QStringLiteral("Label32"), QStringLiteral("TabSheet6")}, notas);
        empresaPorReplicacao();
    } else if (e.aprovacaoPagamento == 1 && o != QLatin1String("P")) {
        // The title is approved here, so its main fields close. DBEdit1 is left out of the list
        // and opened just below, and the company is left to the replication rule.
        s.habilita(QStringList{QStringLiteral("RG_Origem"), QStringLiteral("DBDateEdit1"), QStringLiteral("DBDateEdit2"),
                               QStringLiteral("DBDateEdit3"), QStringLiteral("DBEdit7")}
                       + kLocal + kEspecie + kMoeda + kFornecedor + kDesconto,
                   false);
        s.habilita({QStringLiteral("DBEdit1")});
        s.mostra({QStringLiteral("TabSheet6")});
        s.leitura({QStringLiteral("edmObservacao"), QStringLiteral("edmObservacaoPagEletronico")}, false);
        empresaPorReplicacao();
        distribuicaoDoFuncionario();
    } else if (e.aprovacaoPagamento == 1) {
        // Supplier and discount controls are not named here, so this branch leaves them to the
        // later blocks.
        s.habilita(QStringList{QStringLiteral("RG_Origem"), QStringLiteral("DBEdit1"), QStringLiteral("DBDateEdit2"),
                               QStringLiteral("DBDateEdit3"), QStringLiteral("DBEdit7")}
                   + kEspecie + kMoeda);
        s.mostra({QStringLiteral("TabSheet6")}, false);
        empresaPorReplicacao();
        distribuicaoDoFuncionario();
    }
    // 17. An integrated title may change its origin.
    if (e.integrado)
        s.habilita({QStringLiteral("RG_Origem")});
    // 18. The control set of the mode (aprovacao is false at every opening).
    if (e.ativaOuDesativa) {
        // Repeats the rule for the paths that skipped it above, namely insert and approval off.
        // For a record in insert, block 22 later opens the company again.
        empresaPorReplicacao();
        s.habilita(kLocal);
        // The advance modes keep the origin's read-only state and "&Novo" as the opener left them.
        if (!adiantamento) {
            s.leitura({QStringLiteral("RG_Origem")}, false);
            s.mostra({QStringLiteral("B_Novo")});
            s.habilita({QStringLiteral("Novo1")});
        }
        // Comes after the employee's flag, so the cost buttons open in this set whatever the flag
        // holds. The flag itself stays unchanged in the result.
        s.habilita(QStringList{QStringLiteral("b_parcela")} + kCusto + kTermos
                   + QStringList{QStringLiteral("b_add_ocorrencia"), QStringLiteral("b_del_ocorrencia"), QStringLiteral("DBEdit1"),
                                 QStringLiteral("b_Matricula"), QStringLiteral("cxGridAnexos")});
        s.leitura({QStringLiteral("edmObservacao"), QStringLiteral("edmObservacaoPagEletronico")}, false);
    } else {
        // Not final for origin "M": block 23 follows, and a localCobranca that is set but false
        // opens the local company again, while an unset one leaves this lock.
        s.habilita(kLocal, false);
        s.leitura({QStringLiteral("RG_Origem")});
        s.habilita({QStringLiteral("b_parcela")});
        // Uses the flag as settled above, from the employee row or else from the last opening.
        s.habilita(kCusto, x.alteraDistribuicao);
        if (!adiantamento)
            s.habilita({QStringLiteral("B_Novo"), QStringLiteral("Novo1")}, false);
        // Also closes DBEdit4 and b_indice, which block 21 detects in order to leave the currency
        // locked.
        s.habilita(kTermos, false);
        empresaPorReplicacao();
        const QStringList campos = QStringList{QStringLiteral("DBEdit2"),   QStringLiteral("DBDateEdit2"), QStringLiteral("DBDateEdit3"),
                                               QStringLiteral("DBEdit7"),   QStringLiteral("DBEdit1"),     QStringLiteral("b_Matricula")}
                                   + kEspecie + kDesconto;
        // Any value but 0 keeps these fields open even in the restricted set; the
        // electronic-payment observation stays read-only either way.
        if (e.alteraTituloPagar != 0) {
            s.habilita(campos);
            s.leitura({QStringLiteral("edmObservacao")}, false);
            s.leitura({QStringLiteral("edmObservacaoPagEletronico")});
        } else {
            // The lock on DBDateEdit1 is provisional: the last step of the function sets that
            // control again from dataEmissaoPermitida.
            s.habilita(campos + QStringList{QStringLiteral("DBDateEdit1")}, false);
            s.leitura({QStringLiteral("edmObservacao"), QStringLiteral("edmObservacaoPagEletronico")});
        }
    }
    // 21. The currency is locked by payments.
    if (x.estado(QStringLiteral("DBEdit4"), Propriedade::Habilitado).value_or(true))
        s.habilita(kMoeda, !e.temBaixas);
    // 22. A new title's company.
    if (e.inserindo) {
        // Overrides the replication rule, which may have locked the company in the control set
        // above.
        s.habilita(kEmpresa);
        s.leitura({QStringLiteral("DBEdit20")}, false);
    }
    // 23. An entry-invoice title's collection company is the user's, when there is one.
    if (o == QLatin1String("M") && e.localCobranca)
        s.habilita(kLocal, !*e.localCobranca);
    // 24. The unified chart's distribution bar.
    s.mostra({QStringLiteral("Panel12")}, e.planoContasUnificado == 1);
    x.tituloColunaEmpenho = e.planoContasUnificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    // 25. A conversion's origin stays.
    if (o == QLatin1String("O"))
        s.habilita({QStringLiteral("RG_Origem")}, false);
    // 27. A payroll title: only its electronic-payment observation.
    if (o == QLatin1String("L")) {
        // The cost buttons and b_parcela are not in this list and keep their earlier state.
        s.habilita(QStringList{QStringLiteral("DBEdit1"),    QStringLiteral("DBEdit18"),    QStringLiteral("B_Contrato"),
                               QStringLiteral("DBEdit7"),    QStringLiteral("dbdtDocumento"), QStringLiteral("b_Matricula"),
                               QStringLiteral("DBDateEdit1"), QStringLiteral("DBDateEdit2"), QStringLiteral("DBDateEdit3"),
                               QStringLiteral("DBDateEdit4"), QStringLiteral("edmObservacao"), QStringLiteral("DBComboBox1"),
                               QStringLiteral("AdrockDBCalcEdit4"), QStringLiteral("RG_Origem")}
                       + kFornecedor + kLocal + kEspecie + kEmpresa + kTermos,
                   false);
        // Needed after the restricted set, which made this memo read-only.
        s.leitura({QStringLiteral("edmObservacaoPagEletronico")}, false);
    }
    // 30. An advance's title keeps its origin, supplier and installments.
    if (o == QLatin1String("A"))
        s.habilita(QStringList{QStringLiteral("RG_Origem"), QStringLiteral("b_parcela")} + kFornecedor, false);
    // 32. Edited from the list on screen.
    if (e.editando && e.listaNaTela)
        s.habilita(QStringList{QStringLiteral("DBEdit1"), QStringLiteral("DBDateEdit2"), QStringLiteral("DBDateEdit3"),
                               QStringLiteral("DBEdit7"), QStringLiteral("DBEdit11"), QStringLiteral("RG_Origem"),
                               QStringLiteral("AdrockDBCalcEdit4"), QStringLiteral("DBDateEdit4")}
                       + kEmpresa + kEspecie + kFornecedor + kMoeda,
                   false);
    // 33. A title of an entry taxation: read-only but for its lines, modalities, memos and occurrences.
    if (e.tributacaoEntrada) {
        // The general lock is a flag and not a step: it is meant to be applied first, and the
        // steps below then reopen the exceptions.
        x.somenteLeituraGeral = true;
        s.habilita({QStringLiteral("b_modifica"), QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton3"),
                    QStringLiteral("edmObservacao"), QStringLiteral("edmObservacaoPagEletronico"), QStringLiteral("TabSheet5"),
                    QStringLiteral("b_add_ocorrencia"), QStringLiteral("b_del_ocorrencia")});
        // The control set opened b_parcela in both of its branches, so it has to be closed again
        // here.
        s.habilita({QStringLiteral("b_adiciona"), QStringLiteral("b_exclui"), QStringLiteral("b_parcela")}, false);
    }
    // 37. A contract's title starts no other.
    if (o == QLatin1String("T")) {
        // Hidden as well as disabled, because the full control set may have shown the button and
        // enabled both names.
        s.mostra({QStringLiteral("B_Novo"), QStringLiteral("Novo1")}, false);
        s.habilita({QStringLiteral("B_Novo"), QStringLiteral("Novo1")}, false);
    }
    // 38. An entry invoice's title keeps its company and supplier.
    if (o == QLatin1String("M"))
        s.habilita(kEmpresa + kFornecedor, false);
    // 40. The issue date.
    s.habilita({QStringLiteral("DBDateEdit1")}, e.dataEmissaoPermitida);
    return x;
}

// Returns one row even when CONFIG_TORVA is empty, since the left join hangs from DUAL; that is
// why the fields are read without testing for an empty result.
LinhasExibicaoTitulo LeLinhasExibicaoTitulo(qint64 chave, qint64 empresa)
{
    // The employee is found by the database session's user, ignoring case. LIMIT 1 keeps that
    // subquery to a single value, as a scalar subquery with two rows would fail. A payment in
    // either table is enough to count the title as paid.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/ NVL(C.APROVACAO_PAGAMENTO, 0), NVL(C.UTILIZA_REPLICACAO_DADOS, 0), NVL(C.PLANO_CONTAS_UNIFICADO, 0),"
        " C.CALCULO_FATURAMENTO, C.MOEDA_NACIONAL, C.MOEDA_ESTRANGEIRA1,"
        " NVL((SELECT P.ALTERA_TITULO_PAGAR FROM TORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA), 0),"
        " (SELECT F.ALTERAR_DISTRIBUICAO FROM TORVA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = UPPER(TRIM(USER)) LIMIT 1),"
        " EXISTS (SELECT 1 FROM TORVA_FIN.PAGAMENTO_TITULO B WHERE B.SEQUENCIAL_TITULO_PAGAR = :CHAVE)"
        "   OR EXISTS (SELECT 1 FROM TORVA_FIN.PAGAMENTO_FATURA B WHERE B.SEQUENCIAL_TITULO_PAGAR = :CHAVE)"
        " FROM DUAL LEFT JOIN TORVA.CONFIG_TORVA C ON TRUE LIMIT 1"));
    q->ParamByName(QStringLiteral("EMPRESA")).setAsInteger(empresa);
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q->Open();
    LinhasExibicaoTitulo l;
    // Fields are read by position, so a column added to or moved in the SELECT must be matched
    // here.
    l.aprovacaoPagamento = q->Fields(0).AsInteger();
    l.utilizaReplicacao = q->Fields(1).AsInteger();
    l.planoContasUnificado = q->Fields(2).AsInteger();
    l.calculoFaturamento = q->Fields(3).AsString();
    l.moedaNacional = q->Fields(4).AsString();
    l.moedaEstrangeira1 = q->Fields(5).AsString();
    l.alteraTituloPagar = q->Fields(6).AsInteger();
    // Null is kept apart from 0: unset retains the window's last flag, while 0 closes the cost
    // buttons.
    if (!q->Fields(7).IsNull())
        l.alterarDistribuicao = q->Fields(7).AsInteger();
    l.temBaixas = q->Fields(8).AsBoolean();
    return l;
}
