// The third parties module: the DIAN check digit against published NITs (and the database's own copy of the
// rule), the customer and third-party checks the documents rely on, and the name rule of every third party's editor.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

#include "data/dataset.h"
#include "data/dmter.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::Entorno;

namespace {

struct CasoDv {
  const char* nit;
  int dv;
};

// Published NITs (companies' own invoices and the RUT), and the short cases where the remainder itself is the
// digit (0 and 1) or 11 minus it.
const CasoDv kCasos[] = {
    {"890903938", 8},  // Bancolombia
    {"860034313", 7},  // Davivienda
    {"800197268", 4},  // DIAN
    {"899999068", 1},  // Ecopetrol
    {"890900608", 9},  // Almacenes Éxito
    {"860002964", 4},  // Banco de Bogotá
    {"890904996", 1},  // Empresas Públicas de Medellín
    {"890100577", 6},  // Avianca
    {"1", 8},          // 3 mod 11 = 3
    {"9", 6},          // 27 mod 11 = 5
    {"4", 1},          // remainder 1 is the digit
    {"900555777", 0},  // remainder 0 is the digit
    {"", 0},
};

TEST(DigitoVerificacion, NitsPublicados) {
  for (const auto& c : kCasos) EXPECT_EQ(kv::digito_verificacion(c.nit), c.dv) << c.nit;
  // Spaces around the number do not count; anything else is not a NIT.
  EXPECT_EQ(kv::digito_verificacion(" 890903938 "), 8);
  for (const char* malo : {"89090393-8", "ABC", "1234567890123456"})
    EXPECT_THROW(kv::digito_verificacion(malo), std::runtime_error) << malo;
}

class Terceros : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  Entorno e;
};

TEST_F(Terceros, LaBaseCalculaElMismoDigitoQueElPrograma) {
  for (const auto& c : kCasos) {
    if (QString(c.nit).isEmpty()) continue;
    sql("UPDATE OR INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES (?, 'PRUEBA') MATCHING (TERC_NIT)",
        {QString(c.nit)});
    EXPECT_EQ(fdmter->dv_terc(c.nit), c.dv) << c.nit;
    EXPECT_EQ(fdmter->dv(c.nit), c.dv) << c.nit;
  }
}

// Whatever check digit the demo stores by hand (on the third party or the company) is the DIAN's: an electronic
// invoice to a customer with a wrong one is refused by the provider.
TEST_F(Terceros, ElDemoGuardaElDigitoDeLaDian) {
  int revisados = 0;
  for (const auto& f : kv::filas(e.dm->Ketrova, "SELECT TERC_NIT, TERC_DV FROM TERCEROS WHERE TERC_DV IS NOT NULL")) {
    const QString nit = f[0].toString().trimmed();
    if (nit.isEmpty() || nit.contains(QRegularExpression("[^0-9]"))) continue;
    EXPECT_EQ(f[1].toInt(), kv::digito_verificacion(nit)) << nit.toStdString();
    ++revisados;
  }
  EXPECT_GT(revisados, 1);
  for (const auto& f : kv::filas(e.dm->ConGeneral, "SELECT COMP_NIT, COMP_DV FROM COMPANIA"))
    EXPECT_EQ(f[1].toString().trimmed().toInt(), kv::digito_verificacion(f[0].toString()))
        << f[0].toString().toStdString();
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT TERC_DV FROM TERCEROS WHERE TERC_NIT = '901234567'").toInt(), 7);
}

TEST_F(Terceros, NombresYValidacionDeTerceros) {
  EXPECT_EQ(fdmter->nom_tercero("890903938"), "BANCOLOMBIA S.A.");
  EXPECT_TRUE(fdmter->existe_nit("890903938"));
  EXPECT_TRUE(fdmter->valide_tercero("890903938"));
  EXPECT_TRUE(e.dialogos.registro().empty());

  sql("UPDATE TERCEROS SET TERC_ESTADO = 'N' WHERE TERC_NIT = '890903938'");
  EXPECT_EQ(fdmter->nom_tercero("890903938"), "") << "an inactive third party has no name for documents";
  EXPECT_TRUE(fdmter->existe_nit("890903938"));
  EXPECT_FALSE(fdmter->valide_tercero("890903938"));
  EXPECT_FALSE(fdmter->valide_tercero("123"));
  EXPECT_EQ(e.dialogos.textos(),
            QStringList({"Tercero 890903938 Inactivo o no encontrado.", "Tercero 123 Inactivo o no encontrado."}));
  EXPECT_FALSE(fdmter->existe_nit("123"));
  EXPECT_EQ(fdmter->cupo_credito("123"), Decimal());
  EXPECT_EQ(fdmter->cartera_vencida_cliente("", QDate(2026, 12, 1)), Decimal());
}

TEST_F(Terceros, ClienteBloqueadoPasaLaValidacionPeroNoLaFactura) {
  auto* ds = new kv::ClientDataSet("CDoc", e.dm.get());
  for (const char* c : {"RTFTE", "VEND", "CREE", "ICA", "IVA"})
    ds->definir_campo({c, QString(c) == "VEND" ? int(QMetaType::Int) : qMetaTypeId<Decimal>()});
  ds->crear();
  ds->agregar();
  sql("UPDATE CLIENTES SET CLIE_ESTADO = 'B', CLIE_RTEFTE = 2.5, VEND_COD = 1 WHERE TERC_NIT = '800123456'");
  QString nombre;
  fdmter->valide_cliente("800123456", *ds, "RTFTE", nombre, "VEND", "CREE", "ICA", "IVA");
  EXPECT_EQ(nombre, "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(ds->decimal("RTFTE"), *Decimal::parse("2.5"));
  EXPECT_EQ(ds->valor("VEND").toInt(), 1);
  EXPECT_TRUE(e.dialogos.registro().empty());

  fdmter->valide_cliente_fac("800123456", *ds, "RTFTE", nombre, "VEND", "CREE", "ICA", "IVA");
  EXPECT_EQ(nombre, "**__INACTIVO__**");
  EXPECT_TRUE(e.dialogos.vio("Cliente 800123456 inactivo o bloqueado."));

  sql("UPDATE CLIENTES SET CLIE_ESTADO = 'I' WHERE TERC_NIT = '800123456'");
  e.dialogos.limpiar_registro();
  fdmter->valide_cliente("800123456", *ds, "RTFTE", nombre, "VEND", "CREE", "ICA", "IVA");
  EXPECT_EQ(nombre, "**__INACTIVO__**");
  EXPECT_EQ(e.dialogos.registro().size(), 1u);
}

// A type is a legal person's by its TIPO_ID row or by being 'J'; a natural person's name is composed only from parts
// changed since the row was read (or for an empty name), and a stored name is never blanked.
TEST_F(Terceros, ElNombreSeComponeSoloDeLasPartesCambiadasDeUnaPersona) {
  struct Tipo {
    const char* tipo;
    bool juridica;
  };
  for (const Tipo& t :
       {Tipo{"J", true}, Tipo{"31", true}, Tipo{"N", false}, Tipo{"13", false}, Tipo{"", false}, Tipo{"X", false}})
    EXPECT_EQ(kv::tipo_persona_juridica(e.dm->Ketrova, t.tipo), t.juridica) << t.tipo;

  sql("UPDATE TERCEROS SET TERC_APELLIDO1 = 'PEREZ', TERC_NOMBRE1 = 'JUAN', TERC_NOM = 'JUAN PEREZ' "
      "WHERE TERC_NIT = '79123456'");
  struct Caso {
    const char* nombre;
    const char* nit;
    const char* tipo;
    std::function<void(kv::ClientDataSet&)> cambio;
    const char* esperado;
  };
  const Caso casos[] = {
      {"empresa por su fila, partes tecleadas", "900555777", "31",
       [](kv::ClientDataSet& d) { d.set_valor("TERC_APELLIDO1", "GOMEZ"); }, "SUPERMERCADO LA ESQUINA LTDA"},
      {"J, partes tecleadas", "900555777", "J", [](kv::ClientDataSet& d) { d.set_valor("TERC_NOMBRE1", "ANA"); },
       "SUPERMERCADO LA ESQUINA LTDA"},
      {"persona sin partes, sin cambios", "222222222222", "13", [](kv::ClientDataSet&) {}, "CONSUMIDOR FINAL"},
      {"persona, nombre corregido a mano", "79123456", "13",
       [](kv::ClientDataSet& d) { d.set_valor("TERC_NOM", "JUAN C. PEREZ"); }, "JUAN C. PEREZ"},
      {"persona, una parte cambiada", "79123456", "13",
       [](kv::ClientDataSet& d) { d.set_valor("TERC_APELLIDO2", "GOMEZ"); }, "PEREZ GOMEZ JUAN "},
      {"persona, partes borradas", "79123456", "13",
       [](kv::ClientDataSet& d) {
         d.set_valor("TERC_APELLIDO1", QVariant());
         d.set_valor("TERC_NOMBRE1", QVariant());
       },
       "JUAN PEREZ"},
      {"persona de nombre vacío", "79123456", "13", [](kv::ClientDataSet& d) { d.set_valor("TERC_NOM", QVariant()); },
       "PEREZ  JUAN "},
  };
  for (const Caso& c : casos) {
    kv::ClientDataSet ds("CTercero");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("SELECT * FROM TERCEROS WHERE TERC_NIT = ?");
    ds.set_parametros({c.nit});
    ds.abrir();
    ds.editar();
    ds.set_valor("TERC_TIPOID", c.tipo);
    c.cambio(ds);
    kv::componer_nombre_tercero(e.dm->Ketrova, ds);
    EXPECT_EQ(ds.texto("TERC_NOM").toStdString(), c.esperado) << c.nombre;
  }

  // A new person: the name from the parts typed; with none typed, the name typed stays.
  kv::ClientDataSet nuevo("CTercero");
  nuevo.set_conexion(&e.dm->Ketrova);
  nuevo.set_sql("SELECT * FROM TERCEROS WHERE TERC_NIT = ?");
  nuevo.set_parametros({""});
  nuevo.abrir();
  nuevo.agregar();
  nuevo.set_valor("TERC_TIPOID", "13");
  nuevo.set_valor("TERC_NOM", "TECLEADO");
  kv::componer_nombre_tercero(e.dm->Ketrova, nuevo);
  EXPECT_EQ(nuevo.texto("TERC_NOM").toStdString(), "TECLEADO");
  nuevo.set_valor("TERC_APELLIDO1", "RUIZ");
  nuevo.set_valor("TERC_NOMBRE1", "ANA");
  kv::componer_nombre_tercero(e.dm->Ketrova, nuevo, 8);
  EXPECT_EQ(nuevo.texto("TERC_NOM").toStdString(), "RUIZ  AN");
}

}  // namespace
