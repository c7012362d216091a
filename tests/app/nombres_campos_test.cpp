// The demo's field names (NOMBRES_CAMPOS) give every field a window of this edition checks the caption the user reads
// beside it or over its column, so that a refusal or a required-field message names what is on the screen: read on
// the installation as make-demo.sh leaves it.
#include <gtest/gtest.h>

#include "data/dm.h"
#include "tests/app/principal_prueba.h"

namespace {

struct CampoRevisado {
  const char* ventana;  // where the field is checked
  const char* campo;
  const char* rotulo;  // the caption the window shows
};

const CampoRevisado kCampos[] = {
    {"Tfnvoactivo", "ACFJ_COD", "Código"},
    {"Tfnvoactivo", "ACFJ_DESC", "Descripción"},
    {"Tfnvoactivo", "ACGR_ID", "Grupo activos"},
    {"Tfmetasventas", "VEME_FECHA", "Fecha"},
    {"Tfmetasventas", "VEME_META", "Meta"},
    {"Tfmetasventas", "VEME_COMIPOR", "Porc."},
    {"Tfmetasventas", "VEME_COMIMONTO", "Monto"},
    {"Tfmetasventas", "VEME_COMIBASE", "Base"},
    {"Tfmovimien", "CODE_BASE", "Base"},
    {"Tfmovimien", "CODE_PORC", "Porc."},
    {"Tfmovimien", "CODE_DEBITO", "Débito"},
    {"Tfmovimien", "CODE_CREDITO", "Crédito"},
    {"Tfedtajuste", "AJUS_CODBAR", "Artículo"},
    {"Tfedtajuste", "AJUS_EXNUE", "Conteo"},
    {"Tfrecicaja", "RECA_MONTO", "Monto del recibo"},
    {"Tfrecicaja", "RCPA_MONTO", "Monto del pago"},
};

}  // namespace

TEST(NombresCamposDemo, CadaCampoRevisadoTieneElRotuloDeSuVentana) {
  kv::test::PrincipalPrueba p;
  for (const CampoRevisado& c : kCampos) {
    SCOPED_TRACE(std::string(c.ventana) + " " + c.campo);
    EXPECT_EQ(fdm->nombre_campo(c.campo), QString(c.rotulo));
  }
}
