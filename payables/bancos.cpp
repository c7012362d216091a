/*
 * Sets up a one-table grid catalogue whose reading and applying come from the base class;
 * FormCreate opens the table first, then titles the three columns and gives the grid the focus.
 */
#include "payables/bancos.h"

#include <QHeaderView>

#include "data/proveedores.h"
#include "ui/grilla_edicion.h"

Tfbancos::Tfbancos(QWidget* parent)
    : CatalogoProveedor(parent, kv::ModificadoresTeclas::SinAltSolo, "BANCOS", "SELECT * FROM BANCOS ORDER BY BANC_COD",
                        "BANC_COD", kv::proveedores::grabe_bancos) {
  setObjectName("fbancos");
  setWindowTitle("Bancos");
  colocacion = kv::Colocacion::centrada(421, 264, 120, 120);
  resize(421, 264);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void Tfbancos::FormCreate() {
  abrir_tabla();
  DBGrid1->set_columnas({{"BANC_COD", "Código"}, {"BANC_NOMBRE", "Nombre"}, {"BANC_NIT", "NIT"}});
  DBGrid1->setFocus();
}
