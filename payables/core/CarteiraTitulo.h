#pragma once
// The title's wallet: the part of its updated value that no payment modality pays yet, what the
// modality grid allows from it, and its write.
#include <QtGlobal>
#include <optional>

namespace cg {
class Database;
}

struct CarteiraTitulo {
    bool adiciona = false;               // "Ad&iciona" enabled: something is left to give a modality
    std::optional<double> valorCarteira; // the wallet value the title takes, when it takes one
    bool favorecido = false;             // the payee of the "Favorecido" page may change
    bool operator==(const CarteiraTitulo&) const = default;
};

// `disponivel`: the title's updated value less the gross amount paid outside its modalities;
// `lancadoMenosRejeitado`: what the title's modalities launch less what was rejected (nothing
// without a modality); `liquidado`: the title has a settlement date, which keeps its wallet.
CarteiraTitulo CalculaCarteira(double disponivel, std::optional<double> lancadoMenosRejeitado, bool liquidado);

// The wallet value differs from the one the title holds, to the cent.
bool CarteiraMudou(double atual, double nova);

// Writes VALOR_CARTEIRA of the stored title alone, nothing else of it.
void GravaValorCarteira(cg::Database& db, qint64 titulo, double valor);
