#pragma once
// A window test over the demo titles: the title list's detail window and receipts registered for
// the test and unregistered after it, and the values the windows stored read back.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "tests/payables/TitulosDemo.h"

#include <QSqlQuery>

namespace cgtest {

struct JanelasTitulos : TitulosDemo {
    void SetUp() override
    {
        TitulosDemo::SetUp();
        RegistraJanelasTituloPagar();
    }
    void TearDown() override
    {
        TF_Titulo_Pagar::FabricaDetalhe = nullptr;
        TF_Titulo_Pagar::EmiteRecibos = nullptr;
        TitulosDemo::TearDown();
    }
    // The first column of the first row, read as the owner (null without a row).
    QVariant guardado(const QString& sql)
    {
        QSqlQuery s(db.connectOwner());
        EXPECT_TRUE(s.exec(sql)) << sql.toStdString();
        return s.next() ? s.value(0) : QVariant();
    }
    // The key of the title of that number.
    qint64 chave(const char* numero)
    {
        return guardado(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_fin.titulo_pagar WHERE numero_titulo = '%1'")
                            .arg(QString::fromLatin1(numero)))
            .toLongLong();
    }
};

} // namespace cgtest
