// The modality record on the real test cluster: the read with its fallbacks and display columns,
// a new row's defaults, and the save as one action (its checks, the grid, the title's checks, its
// own transaction or the caller's, a failing statement).
#include "payment_modalities/core/ModalidadeTitulo.h"
#include "payment_modalities/core/U_GravaModalidade.h"
#include "platform/db/Transaction.h"
#include "tests/payment_modalities/core/ModalidadesFixture.h"

namespace {

using RegistroModalidade = ModalidadesFixture;

// Checks how a modality row is read, given its defaults and saved by GravaModalidade. A test fills
// a row, passes the window's values in an EstadoGravacao (est builds one for the Banrisul boxes)
// and may add hooks in AcoesGravacao. An empty result means saved, a Recusa carries the refusal
// text, and a server error arrives as an exception. Grid values reach the row before verificaLinha
// sees it, and both come before the post, so a refusal stores nothing and leaves the row in insert
// or edit.
EstadoGravacao est(bool devolucao, const char* camara, const char* tipoChave, const char* chave)
{
    EstadoGravacao e;
    e.devolucao = devolucao;
    e.camaraBanrisul = QString::fromUtf8(camara);
    e.tipoChaveBanrisul = QString::fromUtf8(tipoChave);
    e.chavePixBanrisul = QString::fromUtf8(chave);
    return e;
}

TEST_F(RegistroModalidade, ReadsTheRowThenTheSupplierThenTheEntitysFirstActiveAccount)
{
    // Row 1 has its own account; row 2 none (the supplier's); title 8's supplier has no bank (its
    // entity's first active account, never the inactive one).
    modalidadeGuardada(901,
                       "codigo_banco_modalidade, modalidade_pagamento, valor, codigo_banco_fornecedor, codigo_agencia_fornecedor,"
                       " conta_corrente_fornecedor, tipo_chave, chave_pix, id_parametro_pagamento_inss, linha_digitavel_boleto",
                       "237, '01', 20, 1, '77', '88', '04', 'CHAVE', 9, '111111111111222222222222333333333333444444444444'");
    modalidadeGuardada(902, "codigo_banco_modalidade, modalidade_pagamento, valor", "341, '30', 30");
    modalidadeGuardada(903, "codigo_banco_modalidade, modalidade_pagamento, valor", "748, '01', 5", 8);
    // The 'O' item counts as settled and the 'R' item as rejected. The totals belong to the title,
    // so rows 901 and 902 both show 20, 30 and 20 + 30 = 50.
    db.exec(QStringLiteral("INSERT INTO torva_fin.item_pagamento_eletronico (id_item_pagamento_eletronico,"
                           " sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor, retorno) VALUES (1, 7, 901, 20, 'O'),"
                           " (2, 7, 902, 30, 'R')"));
    // The description of 300 characters comes back as 250. The 48 digits of the slip split into
    // blocks of 12, and the third block is the one of 3s. BANCO_CREDITO is empty for row 902
    // although its bank 341 is shown, since the name follows the row's own bank and not the
    // fallback.
    struct Caso {
        qint64 titulo;
        int id;
        const char* esperado; // bank|agency|digit|account|digit|person|key kind|key|names and totals
    } casos[] = {
        {7, 901, "1|77|5|88|0|J|04|CHAVE|BANCO DO BRASIL|BRADESCO|CNAB 240|2100|250|20|30|50|333333333333"},
        {7, 902, "341|1234|5|56789|0|J|02|A@B.COM||ITAU|SISPAG||0|20|30|50|"},
        {8, 903, "748|0002|2|222|2|F||||SICREDI|||0|0|0|5|"},
    };
    for (const Caso& c : casos) {
        abre(c.titulo);
        ASSERT_TRUE(modalidade.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), c.id));
        // Joined into one text, so a single comparison covers all the columns and a failure shows
        // them side by side.
        const QStringList lido{texto("CODIGO_BANCO_FORNECEDOR"), texto("CODIGO_AGENCIA_FORNECEDOR"),
                               texto("DIGITO_AGENCIA_FORNECEDOR"), texto("CONTA_CORRENTE_FORNECEDOR"),
                               texto("DIGITO_CONTA_FORNECEDOR"), texto("TIPO_PESSOA_FAVORECIDO"), texto("TIPO_CHAVE"),
                               texto("CHAVE_PIX"), texto("BANCO_CREDITO"), texto("BANCO_MODALIDADE"),
                               texto("LEIAUTE_PAGFOR"), texto("CODIGO_PARAMETRO_PAG_INSS"),
                               QString::number(texto("DESCRICAO_PARAMETRO_PAG_INSS").size()),
                               texto("VALOR_TOTAL_LIQUIDADO"), texto("VALOR_TOTAL_REJEITADO"),
                               texto("VALOR_TOTAL_LANCADO"), texto("LINHA_DIGITAVEL_BLOCO3")};
        EXPECT_EQ(lido.join(u'|').toStdString(), std::string(c.esperado)) << c.id;
    }
}

TEST_F(RegistroModalidade, NewRowTakesItsDefaultsAndIsWrittenModifiedAndDeletedByKey)
{
    modalidadeGuardada(901, "valor", "23.45");
    // The title is worth 123.45 and 23.45 is already launched, so the new row is offered 100. If
    // the settled 40 counted as well, it would be 60.
    modalidadeGuardada(902, "valor", "40"); // settled: still paid by it, not counted against the title
    db.exec(QStringLiteral("INSERT INTO torva_fin.item_pagamento_eletronico (id_item_pagamento_eletronico,"
                           " sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor, retorno) VALUES (1, 7, 902, 40, 'O')"));
    abre();
    modalidade.Insert();
    // The dataset has no insert hook in this fixture, so the defaults are filled in by hand after
    // Insert.
    PreencheNovaModalidade(modalidade, 7);
    EXPECT_EQ(QStringList({texto("SEQUENCIAL_TITULO_PAGAR"), texto("MODALIDADE_PAGAMENTO"), texto("DESCRICAO_MODALIDADE"),
                           texto("VALOR"), texto("TIPO_CONTA"), texto("CODIGO_INDICE"), texto("PAGAMENTO_FGTS"),
                           texto("VALOR_OUTRAS_ENTIDADES"), texto("VALOR_RECEITA_BRUTA_ACUMULADA")})
                  .join(u'|'),
              QStringLiteral("7|01|Crédito Conta Corrente|100|2|1|0|0|0"));
    // The key is already known before the save, which lets the test find the stored row
    // afterwards.
    const qint64 id = modalidade.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsInteger();
    EXPECT_GT(id, 0);
    modalidade.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
    modalidade.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("081"));
    // A column for display, with no place in the modality table; the save must leave it out and
    // still succeed.
    modalidade.FieldByName(QStringLiteral("BANCO_CREDITO")).setAsString(QStringLiteral("shown only"));
    ASSERT_FALSE(GravaModalidade(modalidade, {}));
    const QString onde = QStringLiteral("id_titulo_pagar_modalidade = %1").arg(id);
    // The payee's data read as fallbacks are written with the row.
    EXPECT_EQ(guardado(QStringLiteral("valor || '|' || modalidade_pagamento || '|' || codigo_banco_modalidade || '|' ||"
                                      " coalesce(codigo_banco_fornecedor::text, '-') || '|' || tipo_conta"), onde)
                  .toString(),
              QStringLiteral("100|081|341|-|2"));

    abre();
    ASSERT_TRUE(modalidade.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 901));
    modalidade.Edit();
    modalidade.FieldByName(QStringLiteral("VALOR")).setAsFloat(12);
    ASSERT_FALSE(GravaModalidade(modalidade, {}));
    EXPECT_EQ(guardado(QStringLiteral("valor::text || '|' || codigo_banco_fornecedor"), QStringLiteral("id_titulo_pagar_modalidade = 901")).toString(),
              QStringLiteral("12|341"));
    // Delete changes only the dataset; the row leaves the table with the save that follows. Row
    // 902 and the new one remain, hence 2.
    modalidade.Delete();
    ASSERT_FALSE(GravaModalidade(modalidade, {}));
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 2);
}

TEST_F(RegistroModalidade, WindowChecksRefuseBeforeAnythingIsSent)
{
    // A key of two blanks counts as missing, and key type "05" needs none. Chamber "009" matters
    // only when the bank is 41: with 237 the same state is accepted. Devolution brings in the key
    // check even for launch form "01".
    struct Caso {
        const char* nome;
        int banco;
        const char* forma;
        const char* tipoChave; // the row's
        const char* chave;
        EstadoGravacao estado;
        const char* recusa; // empty: saved
    } casos[] = {
        {"Banrisul PIX chamber on a transfer", 41, "41", "", "", est(false, "009", "", ""),
         "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""},
        {"Banrisul PIX without a key type", 41, "45", "", "", est(false, "009", "", ""),
         "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique"},
        {"Banrisul e-mail type without a key", 41, "45", "", "", est(false, "009", "02", "  "),
         "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique"},
        {"Banrisul bank data needs no key", 41, "45", "", "", est(false, "009", "05", ""), ""},
        {"the chamber of another bank is not Banrisul's", 237, "01", "", "", est(false, "009", "", ""), ""},
        {"an e-mail key without @", 237, "45", "02", "ab.com", est(false, "", "", ""), "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar."},
        {"devolution checks the key of any launch form", 237, "01", "02", "ab.com", est(true, "", "", ""),
         "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar."},
        {"devolution runs Banrisul's checks too", 41, "41", "", "", est(true, "009", "", ""),
         "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""},
    };
    for (const Caso& c : casos) {
        abre();
        modalidade.Insert();
        PreencheNovaModalidade(modalidade, 7);
        modalidade.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(c.banco);
        modalidade.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QString::fromUtf8(c.forma));
        modalidade.FieldByName(QStringLiteral("TIPO_CHAVE")).setAsString(QString::fromUtf8(c.tipoChave));
        modalidade.FieldByName(QStringLiteral("CHAVE_PIX")).setAsString(QString::fromUtf8(c.chave));
        // Counted after the insert and its defaults, which may send statements of their own, so an
        // equal count afterwards proves that the refusal came before anything reached the server.
        const quint64 antes = dataBase.StatementCount();
        const auto r = GravaModalidade(modalidade, c.estado);
        // An empty text marks a case that must be saved, so its first character tells the two
        // kinds apart.
        if (*c.recusa) {
            ASSERT_TRUE(r) << c.nome;
            QString esperado = QString::fromUtf8(c.recusa);
            // The refusal may break its lines with CR and LF, while the table uses LF alone.
            EXPECT_EQ(QString(r->texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), esperado) << c.nome;
            EXPECT_EQ(dataBase.StatementCount(), antes) << c.nome;
            EXPECT_EQ(modalidade.State(), cg::dsInsert) << c.nome;
            // The special caption is expected just from the Banrisul checks; the e-mail key
            // refusals in the table belong to bank 237.
            if (c.banco == 41) {
                EXPECT_EQ(r->caption, QStringLiteral(".:: Opção Não Disponível ::.")) << c.nome;
            }
        } else {
            EXPECT_FALSE(r) << c.nome << " " << (r ? r->texto.toStdString() : std::string());
        }
        // Drops the refused insert, so the next case starts from a dataset with no pending row.
        modalidade.CancelUpdates();
    }
    // Two cases of the table have an empty refusal, and those are the rows stored.
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 2);
}

TEST_F(RegistroModalidade, KeyIsStoredUpperCasedAndTheGridAndTheTitlesChecksReachTheRowBeforeThePost)
{
    abre();
    modalidade.Insert();
    PreencheNovaModalidade(modalidade, 7);
    const qint64 id = modalidade.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsInteger();
    modalidade.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(237);
    modalidade.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("45"));
    modalidade.FieldByName(QStringLiteral("TIPO_CHAVE")).setAsString(QStringLiteral("02"));
    modalidade.FieldByName(QStringLiteral("CHAVE_PIX")).setAsString(QStringLiteral(" pix@nelore.com "));
    EstadoGravacao estado;
    // Each entry holds the typed text and the field it goes to. "1.234,5" loses its thousands dot
    // and reaches the field as 1234,5, stored as 1234.5; a blank text becomes NULL, which the
    // query shows as "-".
    estado.grid = {{QStringLiteral("VALOR"), QStringLiteral("1.234,5"), QStringLiteral("VALOR_DOCUMENTO")},
                   {QStringLiteral("LIVRE"), QStringLiteral(" "), QStringLiteral("CAMPO_LIVRE")}};
    QString vistoPelaVerificacao;
    AcoesGravacao acoes;
    // Keeps what the row holds at this moment, to prove that the grid value has arrived, and then
    // refuses so that the save stops before the post.
    acoes.verificaLinha = [&](cg::Query& q) -> std::optional<Recusa> {
        vistoPelaVerificacao = q.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsString();
        return Recusa::erro(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
    };
    const auto r = GravaModalidade(modalidade, estado, acoes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
    EXPECT_EQ(vistoPelaVerificacao, QStringLiteral("1234,5"));
    // Still in insert with all its values, so the same row can be saved below without filling it
    // in again.
    EXPECT_EQ(modalidade.State(), cg::dsInsert);
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 0);

    bool gravou = false;
    acoes.verificaLinha = {};
    // Called for a save that goes through; the flag shows that it ran.
    acoes.aoGravar = [&] { gravou = true; };
    ASSERT_FALSE(GravaModalidade(modalidade, estado, acoes));
    EXPECT_TRUE(gravou);
    EXPECT_EQ(guardado(QStringLiteral("chave_pix || '|' || valor_documento || '|' || coalesce(campo_livre, '-')"),
                       QStringLiteral("id_titulo_pagar_modalidade = %1").arg(id))
                  .toString(),
              QStringLiteral("PIX@NELORE.COM|1234.5|-"));

    // A grid value that is no number refuses the save and keeps the row as it was.
    modalidade.Edit();
    // The letter makes the text unreadable as a number. The refusal comes back as a result and not
    // as an exception, the edit stays open and the stored 1234.5 is untouched.
    estado.grid = {{QStringLiteral("VALOR"), QStringLiteral("12a"), QStringLiteral("VALOR_DOCUMENTO")}};
    ASSERT_TRUE(GravaModalidade(modalidade, estado));
    EXPECT_EQ(modalidade.State(), cg::dsEdit);
    EXPECT_EQ(guardado(QStringLiteral("valor_documento")).toDouble(), 1234.5);
}

TEST_F(RegistroModalidade, OwnTransactionRollsBackAFailureAndACallersOneIsJoined)
{
    // A launch form longer than the column fails at the server: nothing is kept, the row is in
    // edit again and the error goes on.
    abre();
    modalidade.Insert();
    PreencheNovaModalidade(modalidade, 7);
    modalidade.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("LONGO"));
    // The window checks let this value through, so the error comes from the database and is passed
    // on as an exception, not turned into a Recusa.
    EXPECT_ANY_THROW(GravaModalidade(modalidade, {}));
    EXPECT_FALSE(dataBase.InTransaction());
    // In edit and no longer in insert, because the row had been posted to the dataset before the
    // server turned it down. It is still pending as a new row: once the form is corrected, the
    // next save inserts it.
    EXPECT_EQ(modalidade.State(), cg::dsEdit);
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 0);
    modalidade.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("01"));
    ASSERT_FALSE(GravaModalidade(modalidade, {}));
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 1);

    // Inside the caller's transaction the save leaves commit and rollback to it.
    abre();
    modalidade.Insert();
    PreencheNovaModalidade(modalidade, 7);
    {
        cg::Transaction chamador(dataBase);
        ASSERT_FALSE(GravaModalidade(modalidade, {}));
        // The save has succeeded, yet the transaction is still open, since GravaModalidade did not
        // begin it.
        EXPECT_TRUE(dataBase.InTransaction());
        chamador.rollback();
    }
    // The rollback removed the second row from the table, which leaves the one saved earlier.
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 1);
    {
        cg::Transaction chamador(dataBase);
        // The row is saved again without being touched. After the rollback the dataset still holds
        // it as pending, so the insert is sent once more.
        ASSERT_FALSE(GravaModalidade(modalidade, {}));
        chamador.commit();
    }
    // Marks the pending changes as stored. In a caller's transaction this waits for the commit,
    // because clearing them earlier would lose the row on a rollback.
    modalidade.CommitUpdates();
    EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 2);
}

} // namespace

namespace {

TEST_F(RegistroModalidade, TitlesChecksRunOnTheRowWithTheTitlesAmounts)
{
    modalidadeGuardada(901, "valor", "20", 8);
    struct Caso {
        const char* nome;
        double valor, valorDocumento;
        const char* recusa;
    } casos[] = {
        {"more than the title's 50 with the other modality's 20", 30.01, 0,
         "O valor a pagar não pode ser maior que o valor do título!"},
        {"a slip of another value", 30, 123.45,
         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"},
        {"the title's value", 30, 50, ""},
    };
    AcoesGravacao acoes;
    // Passes on the title check's result as the Recusa that the hook must return; no result lets
    // the save go on.
    acoes.verificaLinha = [](cg::Query& q) -> std::optional<Recusa> {
        if (auto r = VerificaModalidadeDoTitulo(q))
            return Recusa(*r);
        return std::nullopt;
    };
    // The case that is saved comes last: once its row is stored, the title has nothing left and a
    // new row would no longer be offered 30.
    for (const Caso& c : casos) {
        abre(8);
        modalidade.Insert();
        PreencheNovaModalidade(modalidade, 8);
        EXPECT_EQ(texto("VALOR"), QStringLiteral("30")) << c.nome;
        modalidade.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
        modalidade.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("30"));
        modalidade.FieldByName(QStringLiteral("VALOR")).setAsFloat(c.valor);
        modalidade.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).setAsFloat(c.valorDocumento);
        const auto r = GravaModalidade(modalidade, {}, acoes);
        if (*c.recusa) {
            ASSERT_TRUE(r) << c.nome;
            EXPECT_EQ(r->texto, QString::fromUtf8(c.recusa)) << c.nome;
            // Just the row stored at the start; the refused one never reached the table.
            EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 1) << c.nome;
            modalidade.CancelUpdates();
        } else {
            EXPECT_FALSE(r) << c.nome;
            EXPECT_EQ(guardado(QStringLiteral("count(*)")).toInt(), 2) << c.nome;
        }
    }
}

} // namespace
