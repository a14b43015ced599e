#include "bank_slips/bsBancoRegra.h"

#include "bank_slips/banks/bsBancosAgenciaCarteira.h"
#include "bank_slips/banks/bsBancosBradesco.h"
#include "bank_slips/banks/bsBancosProprios.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/bsTexto.h"
#include "platform/core/Errors.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Thrown by the base class for an operation that the rule class does not publish; the
// dispatcher turns it into the operation's own message.
struct OperacaoNaoPublicada {};

// The component's own rule classes, by class name.
const QHash<QString, TbsFabricaBanco>& proprias()
{
    static const QHash<QString, TbsFabricaBanco> r = [] {
        QHash<QString, TbsFabricaBanco> tabela;
        bsRegistrarBancosBradesco(tabela);
        bsRegistrarBancosAgenciaCarteira(tabela);
        bsRegistrarBancosProprios(tabela);
        return tabela;
    }();
    return r;
}

QHash<QString, TbsFabricaBanco>& registro()
{
    static QHash<QString, TbsFabricaBanco> r = proprias();
    return r;
}

// The component's own rule classes hold no state, so each of them runs every operation on one
// instance, made the first time its bank is asked for and kept: a slip costs no allocation of its
// rules. A class registered from outside the component gets an instance per call, made and freed
// around the operation, as the registration promises. Slips may be built on several threads: the
// table of three-digit codes is read without a lock, everything else under one.
struct Instancias {
    std::mutex trava;
    QHash<QString, TbsBancoRegra*> porNome;
    std::atomic<TbsBancoRegra*> porCodigo[1000] = {}; // "TbsBanco" + three digits
    // Kept to the end: an instance replaced by a new registration may still be running a call.
    std::vector<std::unique_ptr<TbsBancoRegra>> todas;
};

Instancias& instancias()
{
    static Instancias i;
    return i;
}

// The code of a class name "TbsBanco" + three digits, else -1.
int codigoDaClasse(QStringView nomeClasse)
{
    if (nomeClasse.size() != 11 || !nomeClasse.startsWith(u"TbsBanco"))
        return -1;
    int codigo = 0;
    for (QChar c : nomeClasse.sliced(8)) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return -1;
        codigo = codigo * 10 + (c.unicode() - u'0');
    }
    return codigo;
}

// The rule class that serves an operation: the kept instance of one of the component's classes,
// or an instance of its own (`dono`) for a class registered from outside.
struct Regra {
    const TbsBancoRegra* banco = nullptr;
    std::unique_ptr<TbsBancoRegra> dono;
};

Regra regraDaClasse(const QString& nomeClasse)
{
    Instancias& cache = instancias();
    const std::lock_guard trava(cache.trava);
    if (const auto achada = cache.porNome.constFind(nomeClasse); achada != cache.porNome.constEnd())
        return {*achada, nullptr};
    const auto fabrica = registro().constFind(nomeClasse);
    if (fabrica == registro().constEnd())
        return {};
    std::unique_ptr<TbsBancoRegra> nova = (*fabrica)();
    if (proprias().value(nomeClasse) != *fabrica)
        return {nova.get(), std::move(nova)};
    TbsBancoRegra* guardada = cache.todas.emplace_back(std::move(nova)).get();
    cache.porNome.insert(nomeClasse, guardada);
    if (const int codigo = codigoDaClasse(nomeClasse); codigo >= 0)
        cache.porCodigo[codigo].store(guardada, std::memory_order_release);
    return {guardada, nullptr};
}

// The rule class for a bank code: a code of three digits of one of the component's banks goes
// straight to its place in the table.
Regra regraDoBanco(const QString& codigo)
{
    if (codigo.size() == 3) {
        int n = 0;
        for (QChar c : codigo) {
            if (c.unicode() < u'0' || c.unicode() > u'9') {
                n = -1;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (n >= 0) {
            if (const TbsBancoRegra* banco = instancias().porCodigo[n].load(std::memory_order_acquire))
                return {banco, nullptr};
        }
    }
    return regraDaClasse(bsNomeClasseBanco(codigo));
}

// The messages show the code as the class name holds it.
template <class Operacao>
auto despachar(const QString& codigo, const char* semClasse, const char* semOperacao, Operacao op)
{
    const Regra regra = regraDoBanco(codigo);
    if (!regra.banco)
        throw cg::Error(QString::fromUtf8(semClasse).arg(FormatarCampo(codigo, 3, false, u'0')));
    try {
        return op(*regra.banco);
    } catch (const OperacaoNaoPublicada&) {
        throw cg::Error(QString::fromUtf8(semOperacao).arg(FormatarCampo(codigo, 3, false, u'0')));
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

void TbsBancoRegra::EscreverCampoLivre(const TbsTitulo& ATitulo, bsTexto& destino) const
{
    destino.Acrescentar(GetCampoLivreCodigoBarra(ATitulo));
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
    // The next call makes an instance of the class now registered.
    Instancias& cache = instancias();
    const std::lock_guard trava(cache.trava);
    registro().insert(nomeClasse, fabrica);
    cache.porNome.remove(nomeClasse);
    if (const int codigo = codigoDaClasse(nomeClasse); codigo >= 0)
        cache.porCodigo[codigo].store(nullptr, std::memory_order_release);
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

void bsEscreverCampoLivre(const TbsTitulo& titulo, bsTexto& destino)
{
    despachar(codigoDoTitulo(titulo), "Os boletos para o banco %1 não estão disponíveis",
              "A geração de código de barras para títulos do banco %1 não está disponível",
              [&](const TbsBancoRegra& b) { b.EscreverCampoLivre(titulo, destino); });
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
    const Regra regra = regraDoBanco(codigoDoTitulo(titulo));
    const TbsBancoRegra* banco = regra.banco;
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
