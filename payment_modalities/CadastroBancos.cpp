/*
 * Holds one window function in a function-local static, built at first use, so registering while a
 * library loads finds it ready.
 */
#include "payment_modalities/CadastroBancos.h"

namespace {

JanelaCadastroBancos& janelaRegistrada()
{
    static JanelaCadastroBancos janela;
    return janela;
}

} // namespace

void RegistraCadastroBancos(JanelaCadastroBancos janela) { janelaRegistrada() = std::move(janela); }

void MostraCadastroBancos(QWidget* pai)
{
    if (janelaRegistrada())
        janelaRegistrada()(pai);
}
