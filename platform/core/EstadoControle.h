#pragma once
// What a rule says of one control of a window, computed without the window: each part left unset
// leaves the control as it is. The Qt layer applies it (cg::AplicaEstadoControle).
#include <QString>
#include <optional>

namespace cg {

struct EstadoControle {
    std::optional<bool> habilitado;
    std::optional<bool> editavel;   // edits read-only when false; other controls disabled
    std::optional<QString> dica;
    std::optional<bool> visivel;    // the control's own flag, whether or not its tab is in front
    std::optional<bool> abaVisivel; // a page: its tab shown in its page control
    std::optional<bool> ativa;      // a page: made the current page of its page control
    std::optional<QString> legenda; // caption of a page, label or group
    std::optional<int> tamanho;     // an edit: the most characters it takes

    bool operator==(const EstadoControle&) const = default;
    // The parts of `outro` that are set, over these.
    void sobrepoe(const EstadoControle& outro);
};

inline void EstadoControle::sobrepoe(const EstadoControle& o)
{
    if (o.habilitado)
        habilitado = o.habilitado;
    if (o.editavel)
        editavel = o.editavel;
    if (o.dica)
        dica = o.dica;
    if (o.visivel)
        visivel = o.visivel;
    if (o.abaVisivel)
        abaVisivel = o.abaVisivel;
    if (o.ativa)
        ativa = o.ativa;
    if (o.legenda)
        legenda = o.legenda;
    if (o.tamanho)
        tamanho = o.tamanho;
}

} // namespace cg
