#include "bank_slips/bsCobranca.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCodBar.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

#include <algorithm>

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

TbsTituloList::~TbsTituloList() = default;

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
    items_.clear();
}

TbsCobranca::TbsCobranca(QObject* AOwner) : QObject(AOwner) {}

TbsCobranca::~TbsCobranca() = default;
