/*
 * Generates RSA private keys and signs certificate requests entirely in memory, with PEM text
 * going in and out. OpenSSL objects sit in owning pointers, so an exception raised midway still
 * releases them. Checked failures go through one helper that turns OpenSSL's error queue into the
 * exception text. The routines keep no state between calls: the key from generation is simply
 * handed back in to build a request.
 */
#include "bank_slips/pix/PixOpenSSLUtils.h"

#include "bank_slips/pix/PixBase.h"

#include <algorithm>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {

// The deleter is a stateless lambda type, so the pointer needs no deleter object when it is built;
// OpenSSL's own free function runs at scope exit.
template <class T, void (*Free)(T*)>
using Ptr = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;
using Bio = Ptr<BIO, BIO_free_all>;
using Chave = Ptr<EVP_PKEY, EVP_PKEY_free>;
using Pedido = Ptr<X509_REQ, X509_REQ_free>;
using Contexto = Ptr<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;

[[noreturn]] void falhar(const QString& acao)
{
    // Takes the oldest queued error, usually the root cause, then empties the thread's queue so
    // that leftovers do not get reported by a later, unrelated failure.
    const unsigned long codigo = ERR_get_error();
    ERR_clear_error();
    QString motivo;
    if (codigo) {
        char texto[256] = {0};
        ERR_error_string_n(codigo, texto, sizeof texto);
        motivo = QStringLiteral(" (") + QString::fromLatin1(texto) + QLatin1Char(')');
    }
    throw EPSPException(acao + motivo);
}

QByteArray paraTexto(BIO* bio)
{
    // The bytes still belong to the BIO; the QByteArray copies them, so the result outlives it.
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, qsizetype(tamanho));
}

// The password callback of PEM reading: gives `senha` (an unencrypted key never calls it).
int senhaDaChave(char* buffer, int tamanho, int, void* usuario)
{
    const QByteArray& senha = *static_cast<const QByteArray*>(usuario);
    // Bounded by OpenSSL's buffer size; the returned length is what counts, so no terminator is
    // written.
    const int n = std::min<int>(tamanho, int(senha.size()));
    std::copy_n(senha.constData(), n, buffer);
    return n;
}

Chave lerChave(const QByteArray& pem, const QByteArray& senha)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    // The callback argument is a non-const `void*`, hence a local copy. A null result means
    // unreadable PEM or a wrong password, and the caller must test it.
    QByteArray s = senha;
    return Chave(PEM_read_bio_PrivateKey(bio.get(), nullptr, senhaDaChave, &s));
}

void adicionar(X509_NAME* nome, const char* campo, const QString& valor)
{
    // An empty field is left out of the subject instead of being written as a blank entry.
    if (valor.isEmpty())
        return;
    const QByteArray utf8 = valor.toUtf8();
    if (!X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                    int(utf8.size()), -1, 0))
        falhar(QStringLiteral("Campo %1 do pedido de certificado inválido").arg(QLatin1String(campo)));
}

} // namespace

QByteArray TPixOpenSSLUtils::GerarChavePrivada(int bits)
{
    Contexto ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    EVP_PKEY* bruta = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0
        || EVP_PKEY_keygen(ctx.get(), &bruta) <= 0)
        falhar(QStringLiteral("Não foi possível gerar o par de chaves"));
    // Key generation hands over ownership through the raw pointer, so it is wrapped at once,
    // before anything else can throw.
    Chave chave(bruta);
    Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr))
        falhar(QStringLiteral("Não foi possível gravar a chave privada"));
    return paraTexto(bio.get());
}

bool TPixOpenSSLUtils::ChaveCifrada(const QByteArray& pem)
{
    // Matches both the PKCS#8 "BEGIN ENCRYPTED PRIVATE KEY" header and the traditional "Proc-Type:
    // 4,ENCRYPTED" line.
    return pem.contains("ENCRYPTED");
}

QString TPixOpenSSLUtils::GerarCSR(const QByteArray& pem, const QByteArray& senha, const TPixSujeitoCSR& sujeito)
{
    const Chave chave = lerChave(pem, senha);
    if (!chave)
        falhar(QStringLiteral("Chave privada inválida ou senha incorreta"));
    Pedido pedido(X509_REQ_new());
    // Version 0 is how the format encodes a v1 request.
    if (!pedido || !X509_REQ_set_version(pedido.get(), 0))
        falhar(QStringLiteral("Não foi possível criar o pedido de certificado"));
    // This name is owned by the request: entries are added in place and it must not be freed here.
    X509_NAME* nome = X509_REQ_get_subject_name(pedido.get());
    adicionar(nome, "CN", sujeito.CN);
    adicionar(nome, "O", sujeito.O);
    adicionar(nome, "OU", sujeito.OU);
    adicionar(nome, "L", sujeito.L);
    adicionar(nome, "ST", sujeito.ST);
    adicionar(nome, "C", sujeito.C);
    // Signing comes last because the signature covers the subject and the public key; a change
    // made afterwards would invalidate it.
    if (!X509_REQ_set_pubkey(pedido.get(), chave.get()) || !X509_REQ_sign(pedido.get(), chave.get(), EVP_sha512()))
        falhar(QStringLiteral("Não foi possível assinar o pedido de certificado"));
    Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509_REQ(bio.get(), pedido.get()))
        falhar(QStringLiteral("Não foi possível gravar o pedido de certificado"));
    return QString::fromLatin1(paraTexto(bio.get()));
}
