#include "bank_slips/bsBancoRegra.h"

#include "bank_slips/banks/bsBancosAgenciaCarteira.h"
#include "bank_slips/banks/bsBancosBradesco.h"
#include "bank_slips/banks/bsBancosProprios.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

#include <QHash>

namespace {

// Thrown by the base class for an operation that the rule class does not publish; the
// dispatcher turns it into the operation's own message.
struct OperacaoNaoPublicada {};

QHash<QString, TbsFabricaBanco>& registro()
{
    static QHash<QString, TbsFabricaBanco> r = [] {
        QHash<QString, TbsFabricaBanco> tabela;
        bsRegistrarBancosBradesco(tabela);
        bsRegistrarBancosAgenciaCarteira(tabela);
        bsRegistrarBancosProprios(tabela);
        return tabela;
    }();
    return r;
}

template <class Operacao>
auto despachar(const QString& codigo, const char* semClasse, const char* semOperacao, Operacao op)
{
    const QString codigo3 = FormatarCampo(codigo, 3, false, u'0');
    std::unique_ptr<TbsBancoRegra> banco = bsCriarClasseBanco(QStringLiteral("TbsBanco") + codigo3);
    if (!banco)
        throw cg::Error(QString::fromUtf8(semClasse).arg(codigo3));
    try {
        return op(*banco);
    } catch (const OperacaoNaoPublicada&) {
        throw cg::Error(QString::fromUtf8(semOperacao).arg(codigo3));
    }
}

const QString& codigoDoTitulo(const TbsTitulo& titulo)
{
    return titulo.Cedente.ContaBancaria.Banco.Codigo();
}

} // namespace

QString TbsBancoRegra::GetNomeBanco() const { throw OperacaoNaoPublicada{}; }

QString TbsBancoRegra::CalcularDigitoNossoNumero(const TbsTitulo&) const
{
    throw OperacaoNaoPublicada{};
}

QString TbsBancoRegra::GetCampoLivreCodigoBarra(const TbsTitulo&) const
{
    throw OperacaoNaoPublicada{};
}

void TbsBancoRegra::FormatarBoleto(const TbsTitulo&, QString&, QString&, QString&, QString&,
                                   QString&) const
{
    throw OperacaoNaoPublicada{};
}

QString bsNomeClasseBanco(const QString& codigo)
{
    return QStringLiteral("TbsBanco") + FormatarCampo(codigo, 3, false, u'0');
}

void bsRegistrarClasseBanco(const QString& nomeClasse, TbsFabricaBanco fabrica)
{
    registro().insert(nomeClasse, fabrica);
}

std::unique_ptr<TbsBancoRegra> bsCriarClasseBanco(const QString& nomeClasse)
{
    const auto it = registro().constFind(nomeClasse);
    return it == registro().constEnd() ? nullptr : (*it)();
}

QString bsCampoLivreCodigoBarra(const TbsTitulo& titulo)
{
    return despachar(codigoDoTitulo(titulo), "Os boletos para o banco %1 não estão disponíveis",
                     "A geração de código de barras para títulos do banco %1 não está disponível",
                     [&](const TbsBancoRegra& b) { return b.GetCampoLivreCodigoBarra(titulo); });
}

QString bsDigitoNossoNumero(const TbsTitulo& titulo)
{
    return despachar(
        codigoDoTitulo(titulo), "Os boletos para o banco %1 não estão disponíveis",
        "O cálculo do dígito do nosso número para o banco %1 não está disponível",
        [&](const TbsBancoRegra& b) { return b.CalcularDigitoNossoNumero(titulo); });
}

QString bsNomeBanco(const QString& codigo)
{
    return despachar(codigo, "O banco %1 não está disponível",
                     "O nome do banco %1 não está disponível",
                     [](const TbsBancoRegra& b) { return b.GetNomeBanco(); });
}

bool bsFormatarBoleto(const TbsTitulo& titulo, QString& AAgenciaCodigoCedente,
                      QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento,
                      QString& AUsoBanco)
{
    std::unique_ptr<TbsBancoRegra> banco = bsCriarClasseBanco(bsNomeClasseBanco(codigoDoTitulo(titulo)));
    if (!banco)
        return false;
    // Work on copies so that a class without the operation leaves the caller's texts as they were.
    QString ag = AAgenciaCodigoCedente, nn = ANossoNumero, cart = ACarteira,
            esp = AEspecieDocumento, uso = AUsoBanco;
    try {
        banco->FormatarBoleto(titulo, ag, nn, cart, esp, uso);
    } catch (const OperacaoNaoPublicada&) {
        return false;
    }
    AAgenciaCodigoCedente = ag;
    ANossoNumero = nn;
    ACarteira = cart;
    AEspecieDocumento = esp;
    AUsoBanco = uso;
    return true;
}
