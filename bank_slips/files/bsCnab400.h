#pragma once
// The frame that the CNAB 400 files of every bank share: a remittance of a header, one detail per
// title and a trailer, each record numbered in positions 395-400; a return of a header, detail
// records (type "1") and a trailer (type "9").
#include "bank_slips/bsCobranca.h"
#include "bank_slips/files/bsRegistroCnab.h"

#include <QStringList>

// What a bank puts in the frame. Both record tables end before the sequence number (394).
struct bsLeiauteCnab400 {
    QString codigo;  // the bank's own code
    QString nome;    // the bank's name in the messages
    std::span<const bsCampo<bsContextoRemessa>> cabecalho;
    std::span<const bsCampo<bsContextoRemessa>> detalhe;
    // Text after the file name when the return's header is not that of a collection return.
    QString naoEhRetorno;
    // Whether the return's header must have 400 characters (else the layout becomes `laOutro`).
    bool verificaTamanho;
    // Positions of the file number in the return's header.
    int numeroDe;
    int numeroAte;
    // The fields of one detail record.
    void (*lerDetalhe)(TbsTitulo& titulo, const bsRegistroLido& registro);
};

bool bsGerarRemessaCnab400(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa, const bsLeiauteCnab400& leiaute);
bool bsLerRetornoCnab400(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno, const bsLeiauteCnab400& leiaute);

// The fields that the CNAB 400 return details of every bank carry at the same positions: the
// beneficiary's kind, document and agency, the title's value, fee, IOF, rebate, discount, interest
// and other credits, and the payer's name.
void bsLerDetalheComumCnab400(TbsTitulo& titulo, const bsRegistroLido& registro);

// Values of the CNAB 400 records.
bsValor bsTipoInscricao400(TTipoInscricao tipo); // "01", "02", "03"
TTipoInscricao bsLerTipoInscricao400(const bsRegistroLido& registro, int de); // two characters at `de`
bsValor bsEnderecoCnab(const TbsEndereco& endereco);     // street, number and complement
