#pragma once
// The fillers of the slip layouts: each copies one title into a freshly created layout of its
// class, just before the layout is previewed, printed, pictured or exported.
//
// A filler raises "Nosso Número em branco ou Inválido (...)!" for an empty or zero our-number
// (and the number conversion's error for one that is not a number) before it writes anything;
// the errors of the bank rules and of the bar code pass on the same way. It changes nothing of
// the title but what building the bar code sets (`ChaveASBACE`).
class TbsTitulo;
class TBoleto;
class TBoleto021;
class TBoleto104;
class TBoletoSemRegistro;

void PreencherBoleto(TbsTitulo& titulo, TBoleto& layout);
void PreencherBoleto021(TbsTitulo& titulo, TBoleto021& layout);
void PreencherBoleto104(TbsTitulo& titulo, TBoleto104& layout);
void PreencherBoletoSemRegistro(TbsTitulo& titulo, TBoletoSemRegistro& layout);
