#include "customers/ciudades.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dmter.h"
#include "data/modulos.h"

namespace {

CatalogoTercero::Definicion definicion_ciudades() {
  CatalogoTercero::Definicion d;
  d.objeto = "fciudades";
  d.titulo = "Ciudades";
  d.tabla = "CIUDADES";
  d.sql = "SELECT * FROM CIUDADES ORDER BY CIUD_NOM";
  d.clave = "CIUD_COD";
  d.columnas = {{"CIUD_COD", "Código"},
                {"CIUD_NOM", "Nombre"},
                {"CIUD_DPTO", "Departamento"},
                {"CIUD_FLETE", "Flete"},
                {"CIUD_ACTIVA", "Activa"}};
  d.si_no = {"CIUD_ACTIVA"};
  d.ancho = 372;
  d.alto = 265;
  d.margen_alto = 140;
  d.margen_ancho = 125;
  d.archivo = "Ciudades";
  d.celda_resaltada = true;
  return d;
}

}  // namespace

// The cities of the third parties by their DIVIPOLA code, with the freight to them and whether they are offered.
// "F5:Selecciona" hands the current city's code back to the window that opened the list (Tfdmter.codigo_ciudad) and
// closes.
Tfciudades::Tfciudades(QWidget* parent) : CatalogoTercero(parent, definicion_ciudades()) {
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("CIUD_ACTIVA", "S");
    ds.set_valor("CIUD_PAIS", "CO");
    ds.set_valor("CIUD_NOMPAIS", "Colombia");
  };
  SBSelecciona = new QPushButton("F5:Selecciona", botones());
  SBSelecciona->setObjectName("SBSelecciona");
  SBSelecciona->setAutoDefault(false);
  static_cast<QBoxLayout*>(botones()->layout())->insertWidget(1, SBSelecciona);
  // By click only: the F5 key is not bound.
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
}

void Tfciudades::SBSeleccionaClick() {
  fdmter->codigo_ciudad = TTabla->activo() && !TTabla->vacio() ? TTabla->texto("CIUD_COD").trimmed() : QString();
  cerrar();
}
