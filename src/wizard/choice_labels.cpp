/*
 * Holds the wizard's option labels and turns a run's settings into readable lines. Each label list
 * is a function-local static built on first use, and its order fixes the bit or index that stands
 * for each item. `DescribeChoices` lists the choices in a fixed order: the two data roots, the
 * firm list, the character standard, the three extra options, the global and firm copy sets, both
 * transfer modes, the 2019 entries set, the module set, the start set with the program directories
 * added to its first item, the pause flag, and finally the extra file list.
 */
#include "wizard/choice_labels.h"

#include "text/cp852.h"
#include "text/format.h"

namespace qz {

namespace {

Text YesNo(bool on) { return on ? "tak" : "nie"; }

// "title:" and then each item of a set with "tak" or "nie".
void AddSet(std::vector<Text>* out, const Text& title, const std::vector<Text>& labels,
            uint16_t set) {
  out->push_back(title);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // Bit k of `set` belongs to label k; e.g. 0x0006 with three labels gives "nie", "tak", "tak".
    // Bits at or above the number of labels are not shown.
    out->push_back("  " + labels[k] + ": " + YesNo(FlagSet(set, 1u << k)));
  }
}

Text Chosen(const std::vector<Text>& labels, uint16_t choice) {
  // A choice past the end of the list is shown by its number, e.g. 5 with three labels gives
  // "pozycja 5".
  return choice < labels.size() ? labels[choice] : "pozycja " + std::to_string(choice);
}

}  // namespace

const std::vector<Text>& CharStandardLabels() {
  // Built once on the first call; the returned reference stays valid until the program ends.
  static const std::vector<Text> labels = {
      "Zachowaj standard PL z poprzedniego roku (domyślnie)"_cp};
  return labels;
}

const std::vector<Text>& GlobalItemLabels() {
  static const std::vector<Text> labels = {
      "Globalnę bazę adresów"_cp, "Bazę Urzędów Skarbowych"_cp, "Bazę stałych F1..F10"_cp,
      "Dane BIURA do wystawienia rachunków"_cp, "Dane konfiguracji DLL z RUR_QZ.INI",
      "Stałe podatkowe na 2018 rok"_cp, "Ustawienia składników wynagrodzeń"_cp,
      "Ustawienia kolorów"_cp, "Ustawienia rur_2018.ini -> rur_2019.ini",
      "Plik \"OPERATOR.REK\"", "Plik \"ZUS_PEL.INI\",\"UMOWY.INI\""};
  return labels;
}

const std::vector<Text>& FirmItemLabels() {
  static const std::vector<Text> labels = {
      "dane tekstowe firmy", "dane pracowników, właścicieli *)"_cp,
      "dane rodzin ww                *)", "dane do PIT-D  **)", "bazę adresów lokalnych"_cp,
      "bazę automatów sprzedaży"_cp, "bazę automatów zakupów"_cp,
      "bazę stalych F1..F10, Notatnik"_cp, "baze przekazów pieniężnych"_cp,
      "ustawienia składnikow wynagrodzeń"_cp, "Dane ZUS-PEL ZUS_PEL.INI",
      "środki trwałe umożone jednorazowo"_cp, "ustawienia danych na przelewach",
      "bazę dowodów wewnętrznych"_cp, "bazę wystawionych odsetek"_cp,
      "listę pojazdów na cele VAT"_cp};
  return labels;
}

const std::vector<Text>& StaffModeLabels() {
  static const std::vector<Text> labels = {"wszystkich", "zatrudnionych na 31.12.2018",
                                           "pytaj sie o każdego"_cp};
  return labels;
}

const std::vector<Text>& Pid5ModeLabels() {
  static const std::vector<Text> labels = {"wszystkich", "pytaj sie o każdego"_cp};
  return labels;
}

const std::vector<Text>& Entries2019Labels() {
  static const std::vector<Text> labels = {"dokumenty księgowe"_cp, "wynagrodzenia pracowników"_cp,
                                           "umowy zlecenia", "noty księgowe"_cp,
                                           "Deklaracje DRA"};
  return labels;
}

const std::vector<Text>& ModuleItemLabels() {
  static const std::vector<Text> labels = {"ST 140/150 \"Trion/qz\"", "KM 140 \"Trion\"",
                                           "KM 150 \"qz\""};
  return labels;
}

const std::vector<Text>& StartItemLabels() {
  static const std::vector<Text> labels = {"Dane Globalne z", "Dane pózniej wskazanych firm"_cp};
  return labels;
}

Text WarnOpenDecemberLabel() {
  return "informuj o nie zamkniętym grudniu i związaną z tym konsekwencją"_cp;
}
Text SlowModeLabel() { return "pokazuj powoli szczegóły konwersji"_cp; }
Text HideConvertedLabel() {
  return "Zasłoń(~) w 2018 przekonwertowane pliki 2019K880.mm i 2019SP.nn"_cp;
}
Text PausePerFirmLabel() { return "Zatrzymywac akcje co firme"; }

std::vector<Text> DescribeChoices(const RunSettings& run, const Text& firm_list_name) {
  const YearPaths& paths = run.paths;
  const RunOptions& o = run.options;
  std::vector<Text> out;
  out.push_back("Katalog danych 2018: " + paths.source_root);
  out.push_back("Katalog danych 2019: " + paths.target_root);
  out.push_back("Lista firm: " + firm_list_name);
  out.push_back("Standard polskich znaków: "_cp + Chosen(CharStandardLabels(), o.char_standard));
  out.push_back("Dodatkowe opcje:");
  out.push_back("  " + WarnOpenDecemberLabel() + ": " + YesNo(o.warn_open_december));
  out.push_back("  " + SlowModeLabel() + ": " + YesNo(o.slow_mode));
  out.push_back("  " + HideConvertedLabel() + ": " + YesNo(o.hide_converted));
  AddSet(&out, "Dane globalne - kopiować:"_cp, GlobalItemLabels(), o.global_items);
  AddSet(&out, "Dane firmowe - kopiować:"_cp, FirmItemLabels(), o.firm_items);
  out.push_back("*) Dane - przenieś: "_cp + Chosen(StaffModeLabels(), o.staff_mode));
  out.push_back("**) z PID-5 - przenieś: "_cp + Chosen(Pid5ModeLabels(), o.pid5_mode));
  AddSet(&out, "Wprowadzone już w 2019 roku:"_cp, Entries2019Labels(), o.entries_2019);
  AddSet(&out, "Programy \"DLL\":", ModuleItemLabels(), o.module_items);
  // Copied so that adding the directories changes only this description and not the shared label
  // list.
  std::vector<Text> start = StartItemLabels();
  start[0] += " " + paths.source_program_dir + " do " + paths.target_program_dir;
  AddSet(&out, "Co pokopiować:"_cp, start, o.start_items);
  out.push_back(PausePerFirmLabel() + ": " + YesNo(o.pause_per_firm));
  // An empty list still gets a line, ending in "pusta".
  if (run.extra_files.empty()) {
    out.push_back("Lista dodatkowa plików firm: pusta"_cp);
  } else {
    out.push_back("Lista dodatkowa plików firm:"_cp);
    for (const Text& name : run.extra_files) out.push_back("  " + name);
  }
  return out;
}

}  // namespace qz
