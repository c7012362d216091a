/*
 * Builds the data sets, field layouts and bindings shared by the windows that edit a row of
 * TERCEROS. The constructor prepares the sets without opening them. The three layout methods
 * create widgets into the member pointers and return nodes for the derived window to place; the
 * two binding methods then tie the widgets to columns through `enlaces`. A derived window must
 * therefore lay out first and bind afterwards, and must itself create the bound widgets that no
 * layout here makes, such as EFax, the check boxes and CBConcsh.
 */
#include "customers/ventana_tercero.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "ui/enlace.h"

using namespace kv::ui;

namespace kv {

namespace {

// Shared by the three lists, which differ just in the column they show; trimming keeps the padding
// of a fixed-width column out of the text.
QString nombre_de_lista_tercero(const ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor(fila, campo).toString().trimmed();
}

}  // namespace

VentanaTercero::VentanaTercero(QWidget* parent) : Ventana(parent) {
  CTercero = new ClientDataSet("CTercero", this);
  CTercero->set_conexion(&fdm->Ketrova);
  CTercero->set_origen("QTercero");
  // The named parameter picks one third party by its key, so it needs a value before the set is
  // opened.
  CTercero->set_sql("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT");
  // Of the four sets this is the one with an update table; the other three are lists to choose
  // from.
  CTercero->set_tabla_actualizacion("TERCEROS", {"TERC_NIT"});
  auto lista_de = [this](const char* nombre, const char* sql) {
    auto* ds = new ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // Inactive types, and inactive cities below, are not loaded, so a third party that holds such a
  // code finds no entry for it in the list. The query for countries has no such condition.
  CTipos = lista_de("CTipos", "SELECT * FROM TIPO_ID WHERE TIID_ACTIVO = 'S' ORDER BY TIID_NOM");
  CCiudades = lista_de("CCiudades", "SELECT * FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM");
  CPaises = lista_de("CPaises", "SELECT * FROM PAISES ORDER BY PAIS_NOM");
  // Created after CTercero because it is tied to that set: the bindings made later through
  // `enlaces` all concern its current row.
  enlaces = new Enlaces(CTercero, this);
}

// The derived window supplies the first line, which is where ENit and EDv belong, since no layout
// here creates them. `fila_nit` is moved into the form, so the caller's node is spent after the
// call. City and country each pair a stretching list with a small "..." button, whose action the
// derived window has to connect.
Nodo VentanaTercero::datos_tercero(Nodo fila_nit) {
  return formulario({
      {"N.I.T.:", std::move(fila_nit)},
      {"Tipo ID:", lista(CBTipoid, "CBTipoid")},
      {"Razón social:", campo(ENombre, "ENombre", {.largo = 60})},
      {"1er apellido:", campo(EApellido1, "EApellido1", {.largo = 40})},
      {"2do apellido:", campo(EApellido2, "EApellido2", {.largo = 40})},
      {"1er nombre:", campo(ENombre1, "ENombre1", {.largo = 40})},
      {"2do nombre:", campo(ENombre2, "ENombre2", {.largo = 40})},
      {"Ident. DIAN:", fila({campo(ENitconta, "ENitconta", {.ancho = 170, .largo = 20}),
                             campo(EDvdian, "EDvdian", {.ancho = 30, .largo = 1}), estirar()})},
      {"Actividad económica:", campo(EActividad, "EActividad", {.ancho = 60, .largo = 4})},
      {"Dirección:", campo(EDireccion, "EDireccion", {.largo = 60})},
      {"Ciudad:",
       fila({lista(CBCiudad, "CBCiudad").estirar(1), boton(BCiudad, "BCiudad", "...", {.junto_campo = true})})},
      {"País:", fila({lista(CBPais, "CBPais").estirar(1), boton(BPais, "BPais", "...", {.junto_campo = true})})},
  });
}

// The fax is not part of this form although enlazar_tercero binds it, so the window has to create
// EFax somewhere else before binding.
Nodo VentanaTercero::contacto_tercero() {
  return formulario({
      {"Teléfonos:", campo(ETelefono, "ETelefono", {.largo = 40})},
      {"Celular:", campo(ECelular, "ECelular", {.largo = 25})},
      {"e-mail:", campo(EEmail, "EEmail", {.largo = 100})},
      {"e-mail F.E.:", campo(EEmailfe, "EEmailfe", {.largo = 100})},
      {"Contacto:", campo(EContacto, "EContacto", {.largo = 60})},
      {"Aniversario:", campo(EAniv, "EAniv", {.ancho = 100})},
      {"Código postal:", campo(EZonapostal, "EZonapostal", {.ancho = 100, .largo = 8})},
      {"Observaciones ", campo(EObs, "EObs", {.largo = 500})},
  });
}

Nodo VentanaTercero::sagrilaft_tercero() {
  // One set of options for the five amounts, so that they keep the same width and money format.
  auto monto = Opciones{.ancho = 130, .monto = true};
  // The grid has four columns, label and field twice. The last row has a single amount, so nada()
  // fills the third cell and keeps the button in the fourth, under the fields.
  return grupo(GSagrilaft, "GSagrilaft", "SAGRILAFT",
               rejilla({
                   {etiqueta("Fecha:"), campo(EFecautdat, "EFecautdat", {.ancho = 100}), etiqueta("Actualizado por:"),
                    campo(EEncautdat, "EEncautdat", {.largo = 60})},
                   {etiqueta("Vr. Activos:"), campo(EVractivo, "EVractivo", monto), etiqueta("Vr. Pasivos:"),
                    campo(EVrpasivo, "EVrpasivo", monto)},
                   {etiqueta("Vr. Patrimonio:"), campo(EVrpatrimo, "EVrpatrimo", monto), etiqueta("Vr. Ingresos:"),
                    campo(EVringreso, "EVringreso", monto)},
                   {etiqueta("Vr. Egresos:"), campo(EVregresos, "EVregresos", monto), nada(),
                    boton(BContinuar2, "BContinuar2", "Continuar")},
               }));
}

// Pairs each widget with its column and binds them in the order of the tables. The member pointers
// have no value until a layout method or the derived window creates the widget, so a call before
// that would pass on undefined pointers.
void VentanaTercero::enlazar_tercero(const std::vector<std::pair<QLineEdit*, const char*>>& cuentas) {
  const std::pair<QLineEdit*, const char*> textos[] = {{ENit, "TERC_NIT"},
                                                       {EDv, "TERC_DV"},
                                                       {ENombre, "TERC_NOM"},
                                                       {EApellido1, "TERC_APELLIDO1"},
                                                       {EApellido2, "TERC_APELLIDO2"},
                                                       {ENombre1, "TERC_NOMBRE1"},
                                                       {ENombre2, "TERC_NOMBRE2"},
                                                       {ENitconta, "TERC_NITCONTA"},
                                                       {EDvdian, "TERC_DVDIAN"},
                                                       {EActividad, "TERC_ACTIVIDAD"},
                                                       {EDireccion, "TERC_DIR"},
                                                       {ETelefono, "TERC_TEL"},
                                                       {EFax, "TERC_FAX"},
                                                       {ECelular, "TERC_CEL"},
                                                       {EEmail, "TERC_EMAIL"},
                                                       {EEmailfe, "TERC_EMAILFE"},
                                                       {EContacto, "TERC_CONTACTO"},
                                                       {EAniv, "TERC_ANIV"},
                                                       {EZonapostal, "TERC_ZONAPOSTAL"},
                                                       {EObs, "TERC_OBS"}};
  for (const auto& [e, c] : textos) enlaces->campo(e, c);
  // With the default empty `cuentas` this binds nothing.
  for (const auto& [e, c] : cuentas) enlaces->campo(e, c);
  // Kept apart from the first table because the window's account fields are bound between the two.
  const std::pair<QLineEdit*, const char*> sagrilaft[] = {
      {EFecautdat, "TERC_FECAUTDAT"}, {EEncautdat, "TERC_ENCAUTDAT"}, {EVractivo, "TERC_VRACTIVO"},
      {EVrpasivo, "TERC_VRPASIVO"},   {EVrpatrimo, "TERC_VRPATRIMO"}, {EVringreso, "TERC_VRINGRESO"},
      {EVregresos, "TERC_VREGRESOS"}};
  for (const auto& [e, c] : sagrilaft) enlaces->campo(e, c);
  // Sums of money; the equity may be below zero.
  for (QLineEdit* e : {EVractivo, EVrpasivo, EVringreso, EVregresos}) enlaces->clase_monto(e, ClaseMonto::Monto);
  // Assets of 100 and liabilities of 150 give an equity of -50, so this field takes the class with
  // a sign.
  enlaces->clase_monto(EVrpatrimo, ClaseMonto::MontoSigno);
  const std::pair<QCheckBox*, const char*> casillas[] = {{ckCliente, "TERC_CLIE"},  {ckAcreedor, "TERC_PROV"},
                                                         {ckEmpleado, "TERC_EMPL"}, {ckConductor, "TERC_CONDUCTOR"},
                                                         {ckExento, "TERC_EXENTO"}, {ckSimplifica, "TERC_SIMPLIFICA"}};
  // Inside this loop `campo` is the column name of the pair and hides the layout function of the
  // same name.
  for (const auto& [c, campo] : casillas) enlaces->casilla(c, campo);
}

// Uses two forms of list: fixed pairs of value and text for CBConcsh, and for the others a data
// set with its key column and a function that gives the text of row `f`. The combo boxes must
// exist by then, CBConcsh included, which the derived window creates.
void VentanaTercero::enlazar_listas_tercero() {
  // The number goes with TERC_CONCSH and the text is what the user sees: a row with 3 shows
  // "Venta/Compra Bienes y servicios".
  enlaces->lista(CBConcsh, "TERC_CONCSH",
                 {{1, "Venta/Compra de servicios"},
                  {2, "Venta/Compra de Bienes"},
                  {3, "Venta/Compra Bienes y servicios"},
                  {4, "Venta/Compra para terceros"},
                  {5, "Venta Activos fijos"}});
  // The row's column and the list's key have different names here, TERC_TIPOID and TIID_COD; for
  // the city and the country they are the same.
  enlaces->lista(CBTipoid, "TERC_TIPOID", CTipos, "TIID_COD",
                 [](const ClientDataSet& ds, int f) { return nombre_de_lista_tercero(ds, f, "TIID_NOM"); });
  enlaces->lista(CBCiudad, "CIUD_COD", CCiudades, "CIUD_COD",
                 [](const ClientDataSet& ds, int f) { return nombre_de_lista_tercero(ds, f, "CIUD_NOM"); });
  enlaces->lista(CBPais, "PAIS_ID", CPaises, "PAIS_ID",
                 [](const ClientDataSet& ds, int f) { return nombre_de_lista_tercero(ds, f, "PAIS_NOM"); });
}

}  // namespace kv
