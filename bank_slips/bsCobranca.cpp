#include "bank_slips/bsCobranca.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCodBar.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

void TbsEndereco::Assign(const TbsEndereco& origem)
{
    Rua = origem.Rua;
    Numero = origem.Numero;
    Complemento = origem.Complemento;
    Bairro = origem.Bairro;
    Cidade = origem.Cidade;
    EMail = origem.EMail;
    Estado = origem.Estado;
    CEP = origem.CEP;
}

void TbsBanco::SetCodigo(const QString& codigo)
{
    // The usual codes skip the formatter: none for an empty text, and three digits as they are.
    if (codigo.isEmpty()) {
        codigo_.clear();
        return;
    }
    if (codigo.size() == 3 && std::all_of(codigo.begin(), codigo.end(), [](QChar c) {
            return c.unicode() >= u'0' && c.unicode() <= u'9';
        })) {
        if (codigo == u"000")
            codigo_.clear();
        else if (codigo != codigo_)
            codigo_ = codigo;
        return;
    }
    const QString normalizado = FormatarCampo(codigo, 3, false, u'0');
    if (normalizado == u"000")
        codigo_.clear();
    else if (normalizado != codigo_)
        codigo_ = normalizado;
}

QString TbsBanco::Digito() const
{
    return codigo_.isEmpty() ? QString() : CalcularModulo11(codigo_, 9, false);
}

QString TbsBanco::Nome() const
{
    return bsNomeBanco(codigo_);
}

void TbsContaBancaria::Assign(const TbsContaBancaria& origem)
{
    Banco.Assign(origem.Banco);
    CodigoAgencia = origem.CodigoAgencia;
    DigitoAgencia = origem.DigitoAgencia;
    PostoAgencia = origem.PostoAgencia;
    NumeroConta = origem.NumeroConta;
    DigitoConta = origem.DigitoConta;
    NomeCliente = origem.NomeCliente;
    TipoConta = origem.TipoConta;
    UsoBanco = origem.UsoBanco;
    TipoContrato = origem.TipoContrato;
    NumeroContrato = origem.NumeroContrato;
    DigitoContrato = origem.DigitoContrato;
}

void TbsPessoa::Assign(const TbsPessoa& origem)
{
    TipoInscricao = origem.TipoInscricao;
    NumeroCPFCGC = origem.NumeroCPFCGC;
    Nome = origem.Nome;
    RazaoSocial = origem.RazaoSocial;
    EnderecoCedente = origem.EnderecoCedente;
    Endereco.Assign(origem.Endereco);
    ContaBancaria.Assign(origem.ContaBancaria);
}

void TbsCedente::Assign(const TbsCedente& origem)
{
    TbsPessoa::Assign(origem);
    CodigoConvenio = origem.CodigoConvenio;
    CodigoCedente = origem.CodigoCedente;
    DigitoCodigoCedente = origem.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = origem.LinhaDigitavelRecibPagador;
    Cedente7posicoes = origem.Cedente7posicoes;
}

namespace {

// The memory of the titles: blocks of 2 MB, each holding as many titles as fit after its own
// bookkeeping.
//
// A return of a million titles needs some 3.5 GB for them alone. Taken from the system 4 KB at a
// time, as the general heap does, every page costs a fault whose price dominates the reading (on a
// virtual machine some 15 us a page, about a page per title); and once those titles are freed, the
// heap hands most of that memory back, so the next large return pays every fault again. Blocks
// aligned on 2 MB may be served by the system as one large page each, one fault for some 600
// titles. A block whose titles are all freed is kept for the titles that come next, as a user who
// imports one return after another makes them, and goes back to the system once it has been kept
// unused for some seconds (looked at whenever a block empties or is taken up again);
// `bsLiberarMemoriaTitulos` hands the kept blocks back at once.
class ArmazemTitulos {
public:
    static constexpr std::size_t kBloco = std::size_t(2) << 20;
    static constexpr std::size_t kVaga = (sizeof(TbsTitulo) + 15) & ~std::size_t(15);

    void* Obter()
    {
        std::lock_guard trava(mutex_);
        Bloco* bloco = comVagas_;
        if (!bloco) {
            if (!vazios_.empty())
                devolverAntigos(Relogio::now());
            if (vazios_.empty()) {
                bloco = novoBloco();
            } else {
                bloco = new (vazios_.back().bloco) Bloco;
                vazios_.pop_back();
            }
            entrar(bloco);
        }
        void* vaga = bloco->livres;
        if (vaga)
            bloco->livres = *static_cast<void**>(vaga);
        else
            vaga = reinterpret_cast<char*>(bloco) + kInicio + std::size_t(bloco->usadas++) * kVaga;
        if (++bloco->ocupadas == kVagas)
            sair(bloco);
        return vaga;
    }

    void Devolver(void* vaga) noexcept
    {
        std::lock_guard trava(mutex_);
        auto* bloco = reinterpret_cast<Bloco*>(reinterpret_cast<std::uintptr_t>(vaga) & ~(kBloco - 1));
        *static_cast<void**>(vaga) = bloco->livres;
        bloco->livres = vaga;
        if (bloco->ocupadas-- == kVagas)
            entrar(bloco);
        if (bloco->ocupadas > 0)
            return;
        sair(bloco);
        const auto agora = Relogio::now();
        try {
            vazios_.push_back({bloco, agora});
        } catch (...) {
            ::munmap(bloco, kBloco);
        }
        devolverAntigos(agora);
    }

    void Liberar() noexcept
    {
        std::lock_guard trava(mutex_);
        for (const Vazio& vazio : vazios_)
            ::munmap(vazio.bloco, kBloco);
        vazios_.clear();
        vazios_.shrink_to_fit();
    }

private:
    // The head of each block. `usadas` counts the places handed out at least once (the places past
    // it were never touched); freed places make a list through their first bytes.
    struct Bloco {
        Bloco* anterior = nullptr;
        Bloco* proximo = nullptr;
        void* livres = nullptr;
        std::uint32_t ocupadas = 0;
        std::uint32_t usadas = 0;
    };
    using Relogio = std::chrono::steady_clock;
    static constexpr auto kGuarda = std::chrono::seconds(10);
    // An empty block kept, since when. The newest are taken first; the oldest go first.
    struct Vazio {
        void* bloco;
        Relogio::time_point desde;
    };

    void devolverAntigos(Relogio::time_point agora) noexcept
    {
        while (!vazios_.empty() && agora - vazios_.front().desde > kGuarda) {
            ::munmap(vazios_.front().bloco, kBloco);
            vazios_.pop_front();
        }
    }

    static constexpr std::size_t kInicio = (sizeof(Bloco) + 63) & ~std::size_t(63);
    static constexpr std::uint32_t kVagas = std::uint32_t((kBloco - kInicio) / kVaga);
    static_assert(kVagas > 0);

    Bloco* novoBloco()
    {
        // Twice the size, to cut a block aligned on its own size out of it.
        void* mapa = ::mmap(nullptr, 2 * kBloco, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapa == MAP_FAILED)
            throw std::bad_alloc();
        const auto inicio = reinterpret_cast<std::uintptr_t>(mapa);
        const std::uintptr_t alinhado = (inicio + kBloco - 1) & ~(kBloco - 1);
        if (alinhado > inicio)
            ::munmap(mapa, alinhado - inicio);
        if (alinhado + kBloco < inicio + 2 * kBloco)
            ::munmap(reinterpret_cast<void*>(alinhado + kBloco), inicio + 2 * kBloco - alinhado - kBloco);
        // The first block stays in small pages: a program that makes a title or a few does not
        // take 2 MB for them.
        if (primeiro_)
            primeiro_ = false;
        else
            ::madvise(reinterpret_cast<void*>(alinhado), kBloco, MADV_HUGEPAGE);
        return new (reinterpret_cast<void*>(alinhado)) Bloco;
    }

    // Blocks with free places form a list; a full or empty block is out of it.
    void entrar(Bloco* bloco) noexcept
    {
        bloco->anterior = nullptr;
        bloco->proximo = comVagas_;
        if (comVagas_)
            comVagas_->anterior = bloco;
        comVagas_ = bloco;
    }
    void sair(Bloco* bloco) noexcept
    {
        if (bloco->anterior)
            bloco->anterior->proximo = bloco->proximo;
        else
            comVagas_ = bloco->proximo;
        if (bloco->proximo)
            bloco->proximo->anterior = bloco->anterior;
        bloco->anterior = bloco->proximo = nullptr;
    }

    std::mutex mutex_;
    Bloco* comVagas_ = nullptr;
    std::deque<Vazio> vazios_;
    bool primeiro_ = true;
};

// Never destroyed: titles may outlive the program's static objects.
ArmazemTitulos& armazem()
{
    static auto* armazem = new ArmazemTitulos;
    return *armazem;
}

} // namespace

// A class derived from the title with members of its own has another size, and lives in the
// general heap.
void* TbsTitulo::operator new(std::size_t tamanho)
{
    return tamanho == sizeof(TbsTitulo) ? armazem().Obter() : ::operator new(tamanho);
}

void TbsTitulo::operator delete(void* titulo, std::size_t tamanho) noexcept
{
    if (!titulo)
        return;
    if (tamanho == sizeof(TbsTitulo))
        armazem().Devolver(titulo);
    else
        ::operator delete(titulo, tamanho);
}

void bsLiberarMemoriaTitulos()
{
    armazem().Liberar();
}

TbsTitulo::TbsTitulo(QObject* AOwner) : QObject(AOwner) {}

TbsTitulo::~TbsTitulo() = default;

std::unique_ptr<TbsCobCodBar> TbsTitulo::CodigoBarra()
{
    auto codigo = std::make_unique<TbsCobCodBar>();
    codigo->Codigo = bsMontarCodigoBarra(*this);
    return codigo;
}

QString TbsTitulo::DigitoNossoNumero() const
{
    return bsDigitoNossoNumero(*this);
}

void TbsTitulo::Assign(const TbsTitulo& origem)
{
    OcorrenciaOriginal = origem.OcorrenciaOriginal;
    TipoOcorrencia = origem.TipoOcorrencia;
    MotivoRejeicaoComando = origem.MotivoRejeicaoComando;
    Cedente.Assign(origem.Cedente);
    Sacado.Assign(origem.Sacado);
    SacadoAvalista.Assign(origem.SacadoAvalista);
    LocalPagamento = origem.LocalPagamento;
    SeuNumero = origem.SeuNumero;
    NossoNumero = origem.NossoNumero;
    NumeroDocumento = origem.NumeroDocumento;
    Carteira = origem.Carteira;
    AceiteDocumento = origem.AceiteDocumento;
    ImprimeComprovanteEntrega = origem.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = origem.ImprimeFichaRegistro;
    EspecieDocumento = origem.EspecieDocumento;
    DataProcessamento = origem.DataProcessamento;
    DataDocumento = origem.DataDocumento;
    DataVencimento = origem.DataVencimento;
    DataOcorrencia = origem.DataOcorrencia;
    DataCredito = origem.DataCredito;
    DataAbatimento = origem.DataAbatimento;
    DataDesconto = origem.DataDesconto;
    DataMoraJuros = origem.DataMoraJuros;
    DataProtesto = origem.DataProtesto;
    DataBaixa = origem.DataBaixa;
    ValorDocumento = origem.ValorDocumento;
    ValorDespesaCobranca = origem.ValorDespesaCobranca;
    ValorAbatimento = origem.ValorAbatimento;
    ValorDesconto = origem.ValorDesconto;
    ValorMoraJuros = origem.ValorMoraJuros;
    ValorIOF = origem.ValorIOF;
    ValorOutrasDespesas = origem.ValorOutrasDespesas;
    ValorOutrosCreditos = origem.ValorOutrosCreditos;
    Instrucoes = origem.Instrucoes;
    EmissaoBoleto = origem.EmissaoBoleto;
    DescontoAbatimento = origem.DescontoAbatimento;
    ValorCobrado = origem.ValorCobrado;
    Parcela = origem.Parcela;
    TipoIdentificadorBoleto = origem.TipoIdentificadorBoleto;
    CobrancaRegistrada = origem.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = origem.GeraObsevacaoPadraoVariaveis;
}

TbsTituloList::~TbsTituloList()
{
    Clear();
}

void TbsTituloList::checkIndex(int index, int limit) const
{
    if (index < 0 || index > limit)
        throw cg::Error(QStringLiteral("Índice da lista de títulos fora dos limites (%1)").arg(index));
}

TbsTitulo* TbsTituloList::Items(int index) const
{
    checkIndex(index, Count() - 1);
    return items_[static_cast<size_t>(index)].get();
}

// A title the list takes over leaves its former owner, so that it is freed exactly once.
static std::unique_ptr<TbsTitulo> adotar(TbsTitulo* titulo)
{
    if (titulo)
        titulo->setParent(nullptr);
    return std::unique_ptr<TbsTitulo>(titulo);
}

// The list holds each title once: a second place for the same object would free it twice.
void TbsTituloList::checkNovo(const TbsTitulo* titulo) const
{
    const int atual = IndexOf(titulo);
    if (titulo && atual >= 0)
        throw cg::Error(QStringLiteral("O título já está na lista de títulos (índice %1)").arg(atual));
}

void TbsTituloList::SetItems(int index, TbsTitulo* titulo)
{
    checkIndex(index, Count() - 1);
    if (items_[static_cast<size_t>(index)].get() == titulo)
        return;
    checkNovo(titulo);
    items_[static_cast<size_t>(index)] = adotar(titulo);
}

int TbsTituloList::Add(const TbsTitulo& ATitulo)
{
    auto copia = std::make_unique<TbsTitulo>();
    copia->Assign(ATitulo);
    return Add(std::move(copia));
}

int TbsTituloList::Add(std::unique_ptr<TbsTitulo> ATitulo)
{
    items_.push_back(std::move(ATitulo));
    return Count() - 1;
}

void TbsTituloList::Insert(int Index, TbsTitulo* ATitulo)
{
    checkIndex(Index, Count());
    checkNovo(ATitulo);
    items_.insert(items_.begin() + Index, adotar(ATitulo));
}

int TbsTituloList::IndexOf(const TbsTitulo* ATitulo) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == ATitulo)
            return static_cast<int>(i);
    return -1;
}

int TbsTituloList::Remove(TbsTitulo* ATitulo)
{
    const int index = IndexOf(ATitulo);
    if (index >= 0)
        items_.erase(items_.begin() + index);
    return index;
}

int TbsTituloList::FindInstanceOf(const QMetaObject& AClass, bool AExact, int AStartAt) const
{
    for (int i = std::max(AStartAt, 0); i < Count(); ++i) {
        const QMetaObject* mo = items_[static_cast<size_t>(i)]->metaObject();
        if (AExact ? mo == &AClass : mo->inherits(&AClass))
            return i;
    }
    return -1;
}

void TbsTituloList::Clear()
{
    // Freeing a title reads the whole object (every text checks whether it holds characters): the
    // memory of the titles that come next is asked for ahead, so that freeing a large list does not
    // wait for each title's memory in turn.
    constexpr size_t kAFrente = 2;
    constexpr std::uintptr_t kLinha = 64;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAFrente < n) {
            const auto inicio = reinterpret_cast<std::uintptr_t>(items_[i + kAFrente].get());
            for (std::uintptr_t p = inicio & ~(kLinha - 1); p < inicio + sizeof(TbsTitulo); p += kLinha)
                __builtin_prefetch(reinterpret_cast<const void*>(p));
        }
        items_[i].reset();
    }
    items_.clear();
}

TbsCobranca::TbsCobranca(QObject* AOwner) : QObject(AOwner) {}

TbsCobranca::~TbsCobranca() = default;
