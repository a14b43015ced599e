/*
 * Decides whether the row being edited may be saved and, when nothing refuses it, writes it. The
 * checks run first, before a transaction is opened; then the grid and the caller's own check work
 * on the row, which is posted and sent to the database. A step that returns a Recusa ends the save
 * there. The dataset's state steers the flow: fields are written in insert or edit, and a scope
 * guard reopens the row unless the save got through.
 */
#include "payment_modalities/core/U_GravaModalidade.h"

#include "payment_modalities/core/U_ChavePix.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QScopeGuard>

namespace {

QString texto(const cg::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }

bool editando(const cg::Query& q) { return q.State() == cg::dsInsert || q.State() == cg::dsEdit; }

Recusa caixaBanrisul(const QString& mensagem)
{
    Recusa r(cg::MessageKind::Information, mensagem);
    r.caption = QStringLiteral(".:: Opção Não Disponível ::.");
    return r;
}

} // namespace

std::optional<Recusa> VerificaChavePixLinha(cg::Query& modalidade)
{
    const ChavePix chave = VerificaChavePix(texto(modalidade, "CHAVE_PIX"), texto(modalidade, "TIPO_CHAVE"));
    if (chave.recusa)
        return chave.recusa;
    // Outside insert and edit the key is still checked, but the row keeps its text.
    if (editando(modalidade) && chave.texto != texto(modalidade, "CHAVE_PIX"))
        modalidade.FieldByName(QStringLiteral("CHAVE_PIX")).setAsString(chave.texto);
    return std::nullopt;
}

std::optional<Recusa> VerificaPixBanrisul(const cg::Query& modalidade, const EstadoGravacao& estado)
{
    const cg::Field& banco = modalidade.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    if (banco.IsNull() || banco.AsInteger() != 41)
        return std::nullopt;
    const QString forma = texto(modalidade, "MODALIDADE_PAGAMENTO");
    // Chamber "009" with form "01" is refused here; "009" with "45" goes on to the key checks.
    if (estado.camaraBanrisul == kCompensacaoPix && forma != kModalidadePixChave)
        return caixaBanrisul(QStringLiteral(
            "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
    if (forma != kModalidadePixChave)
        return std::nullopt;
    if (estado.tipoChaveBanrisul.isEmpty())
        return caixaBanrisul(QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
                                            "obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique"));
    // A key of spaces counts as no key. Bank data identifies the payee without one.
    if (estado.tipoChaveBanrisul != kChaveDadosBancarios && estado.chavePixBanrisul.trimmed().isEmpty())
        return caixaBanrisul(QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
                                            "obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique"));
    return std::nullopt;
}

std::optional<Recusa> GravaModalidade(cg::Query& modalidade, const EstadoGravacao& estado, const AcoesGravacao& acoes)
{
    if (estado.devolucao || texto(modalidade, "MODALIDADE_PAGAMENTO") == kModalidadePixChave)
        if (auto r = VerificaChavePixLinha(modalidade))
            return r;
    if (auto r = VerificaPixBanrisul(modalidade, estado))
        return r;

    // On a failure or a refusal the row goes back to editing, so that the user can correct it.
    auto voltaEdicao = qScopeGuard([&modalidade] {
        // The guard may run while an exception is unwinding, and a second one leaving it would end
        // the program, so a failed Edit is dropped and the first error travels on.
        try {
            if (modalidade.Active() && !editando(modalidade))
                modalidade.Edit();
        } catch (const std::exception&) {
        }
    });
    {
        // Declared after the guard, so an early return destroys it first: the row is reopened once
        // this transaction is over.
        cg::Transaction transacao(modalidade.database());
        if (editando(modalidade)) {
            for (const CampoGrid& campo : estado.grid)
                if (auto r = SetaValorCampoGrid(modalidade, campo))
                    return r;
            if (acoes.verificaLinha)
                if (auto r = acoes.verificaLinha(modalidade))
                    return r;
            modalidade.Post();
        }
        modalidade.ApplyUpdates();
        if (acoes.aoGravar)
            acoes.aoGravar();
        if (!transacao.owner()) {
            // The caller's transaction commits or rolls back the write; the row stays cached
            // until then.
            voltaEdicao.dismiss();
            return std::nullopt;
        }
        transacao.commit();
    }
    voltaEdicao.dismiss();
    // Comes after the commit, so that a commit that throws leaves the cached change in place for
    // another try.
    modalidade.CommitUpdates();
    return std::nullopt;
}
