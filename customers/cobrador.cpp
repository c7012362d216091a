#include "customers/cobrador.h"

#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "ui/grilla_edicion.h"

namespace {

CatalogoVendedor::Definicion definicion_cobrador() {
  CatalogoVendedor::Definicion d;
  d.objeto = "fcobrador";
  d.titulo = "Cobradores";
  d.tabla = "COBRADORES";
  d.sql = "SELECT * FROM COBRADORES ORDER BY COBR_COD";
  d.datos = "CCobradores";
  d.claves = {"COBR_COD"};
  d.requeridos = {"COBR_COD", "COBR_NOM"};
  d.columnas = {{"COBR_COD", "Cod."},
                {"COBR_NOM", "Nombre"},
                {"COBR_ESTADO", "Estado"},
                {"COBR_DIRECCION", "Dirección"},
                {"COBR_TELEFONOS", "Teléfonos"},
                {"SUCU_ID", "Agencia"}};
  d.si_no = {"COBR_ESTADO"};
  d.acceso = true;
  d.alto = 276;
  d.ancho = 575;
  return d;
}

}  // namespace

// The collectors ("Cobradores"), edited in place: code, name, state, address, phones and branch. "F8:Comisión" stores
// the pending changes and opens the collector's brackets; "F5:Selecciona" hands the current code back and closes. Where
// salespeople and collectors share their codes (CARTERA / COMISIONES "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES" =
// "SI") the collectors are only looked at: F2 is off and F8 opens the brackets of the stored collector without storing
// anything, saying when edits are left pending.
Tfcobrador::Tfcobrador(QWidget* parent) : CatalogoVendedor(parent, definicion_cobrador()) {
  CSucursales = new kv::ClientDataSet("CSucursales", this);
  CSucursales->set_conexion(&fdm->Ketrova);
  CSucursales->set_sql("SELECT SUCU_ID, SUCU_ID || ' ' || SUCU_NOMBRE AS SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID");
  agregar_boton(SBComision, "SBComision", "F8:Comisión");
  agregar_boton(SBSelecciona, "SBSelecciona", "F5:Selecciona");
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) { ds.set_valor("COBR_ESTADO", "S"); };
  teclas->agregar(Qt::Key_F8, [this] { SBComisionClick(); });
  kv::al_pulsar(SBComision, [this] { SBComisionClick(); });
  // By click only: the F5 key is not bound.
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
}

bool Tfcobrador::FormCreate() {
  CSucursales->abrir();
  DBGrid1->modelo()->set_busqueda("SUCU_ID", {"SUCU_ID", CSucursales, "SUCU_ID", "SUCU_NOMBRE", {}});
  if (!CatalogoVendedor::FormCreate()) return false;
  unificados_ =
      fdm->configuracion_o_defecto("CARTERA", "COMISIONES", "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES", "NO")
          .trimmed()
          .toUpper() == "SI";
  SBGrabar->setEnabled(!unificados_);
  return true;
}

void Tfcobrador::SBComisionClick() {
  QVariant codigo;
  if (unificados_) {
    // Nothing is stored here: the brackets shown are those of the collector as stored.
    DBGrid1->terminar_edicion();
    if (TTabla->editando()) {
      try {
        TTabla->grabar();
      } catch (const kv::Abortar&) {
      }
    }
    if (TTabla->vacio() || TTabla->insertada()) {
      fdm->mostrar_advertencia("El cobrador no está grabado: no tiene comisiones.");
      return;
    }
    const int fila = TTabla->fila_actual();
    codigo = TTabla->original_fila(fila, TTabla->indice_campo("COBR_COD"));
    if (TTabla->cambios_pendientes() > 0)
      fdm->mostrar_advertencia("Los cambios de los cobradores quedan pendientes: no se graban en esta ventana.");
  } else {
    if (!aplicar()) return;
    if (TTabla->vacio()) return;
    codigo = TTabla->valor("COBR_COD");
  }
  fdmter->codigo_cobrador = kv::texto_valor(codigo);
  if (!abrir_hija("Tfcomicobro")) fdmter->codigo_cobrador.clear();
}

void Tfcobrador::SBSeleccionaClick() {
  fdmter->codigo_vendedor =
      TTabla->activo() && !TTabla->vacio() ? kv::texto_valor(TTabla->valor("COBR_COD")).trimmed() : QString();
  cerrar();
}
