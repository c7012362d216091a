// The one table of the documents' views: each type writes its id into its own data-module field and asks for its
// view; a type the opener does not offer, a type the table lacks (0 among them) and a view that does not open
// leave every field empty.
#include <gtest/gtest.h>

#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmimport.h"
#include "data/modulos.h"
#include "data/vistas_documento.h"
#include "tests/support/entorno.h"

namespace {

class VistasDocumento : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
  }
  kv::test::Entorno e;
};

TEST_F(VistasDocumento, CadaTipoSuCampoYSuVista) {
  struct Caso {
    int tipo;
    QString* campo;
    const char* clase;
  };
  const std::vector<Caso> casos = {
      {21, &fdmfact->id_factura, "Tfconsfactcomp"},
      {24, &fdmfact->id_devolucion, "Tfconsdevolcomp"},
      {43, &fdmcar->id_aplicacion, "TfaplicacionCaR"},
      {51, &fdmcxp->id_notadb, "Tfnotasdebito2"},
      {52, &fdmcxp->id_notacr, "Tfnotascredito2"},
      {53, &fdmcxp->id_aplicacion, "Tfconsaplicacxp"},
      {55, &fdmcxp->id_anticipo, "Tfconsanticipocxp"},
      {61, &fdmcja->id_recibo, "Tfconsrecicaja"},
      {62, &fdmcja->id_egreso, "Tfconsegresos"},
      {31, &fdmfact->id_factura, "Tfconsfactventa"},
      {45, &fdmcar->id_anticipo, "Tfconsanticipocar"},
      {48, &fdmfact->id_credito, "Tfconscausacredito"},
      {77, &fdmbnc->id_devolcheq, "Tfconsdevolucioncheque"},
      {137, &fdmimport->id_facturai, "TFconsfactpro"},
      {11, &fdmInv->id_entrada, "Tfedtentrada"},
      {27, &fdmInv->id_plan_produccion, "Tfedtplanproduc"},
  };
  for (const Caso& c : casos) {
    QString pedida, recibido;
    const bool abierta = kv::abrir_vista_documento(c.tipo, "77", {c.tipo}, [&](const QString& clase) {
      pedida = clase;
      recibido = *c.campo;
      return true;
    });
    EXPECT_TRUE(abierta) << c.tipo;
    EXPECT_EQ(pedida, c.clase) << c.tipo;
    EXPECT_EQ(recibido, "77") << c.tipo;
    c.campo->clear();

    // The view refused: the field does not keep the id for the next opener.
    EXPECT_FALSE(kv::abrir_vista_documento(c.tipo, "78", {c.tipo}, [](const QString&) { return false; }));
    EXPECT_TRUE(c.campo->isEmpty()) << c.tipo;
  }
}

TEST_F(VistasDocumento, TipoNoOfrecidoOSinVista) {
  int pedidas = 0;
  auto abrir = [&](const QString&) { return ++pedidas, true; };
  EXPECT_FALSE(kv::abrir_vista_documento(53, "5", {21, 24, 51, 52, 55}, abrir));  // the open payables offer no 53
  EXPECT_FALSE(kv::abrir_vista_documento(0, "5", {0, 21}, abrir));
  EXPECT_FALSE(kv::abrir_vista_documento(99, "5", {99}, abrir));
  EXPECT_EQ(pedidas, 0);
  EXPECT_TRUE(fdmcxp->id_aplicacion.isEmpty());
  EXPECT_FALSE(kv::vista_de_tipo(0).has_value());
}

}  // namespace
