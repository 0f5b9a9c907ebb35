#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"
#include "framework/initial_settings/CountryDefine.h"
#include "framework/initial_settings/GlossaryDefine.h"

namespace Tollvane {

// The settings asset of the first-run wizard, "Tollvane/UserInitialSettingsDefine": the glossary,
// the US state names, the country table, the language mapping and the language names, and the
// enumerations that number the user's answers. The two tables it names by path (countries,
// glossary) are loaded with it, so a broken one fails the same launch check.
//
// Loaded on first use and cached for the process; read-only; main thread only.
class UserInitialSettingsDefine {
public:
    // The framework's languages, in the order of the glossary's columns. Stored as its integer.
    enum class SaveLanguage : int32_t {
        Japan = 0,
        English_us,
        English_gb,
        French,
        German,
        Italian,
        Spanish,
        Spanish_mexico,
        Portuguese,
        Portuguese_brazil,
        Dutch = 10,
        Greek,
        Russian,
        Swedish,
        Turkish,
        Arabic,
        Korean,
        Chinese_simple,
        Chinese,
        Indonesian,
    };

    // Countries and regions, numbered as stored; Max is the count.
    enum class Country : int32_t {
        Japan = 0,
        India,
        Indonesia,
        Cambodia,
        Singapore,
        SriLanka,
        Thailand,
        KoreaSouth,
        China,
        Nepal,
        Pakistan = 10,
        Bangladesh,
        TimorLeste,
        Philippines,
        Bhutan,
        Brunei,
        Vietnam,
        Malaysia,
        Burma,
        Maldives,
        Mongolia = 20,
        Laos,
        KoreaNorth,
        Taiwan,
        HongKong,
        Macau,
        Australia,
        Kiribati,
        CookIslands,
        Samoa,
        SolomonIslands = 30,
        Tuvalu,
        Tonga,
        Nauru,
        Niue,
        NewZealand,
        Vanuatu,
        PapuaNewGuinea,
        Palau,
        Fiji,
        MarshallIslands = 40,
        MicronesiaFederatedStatesof,
        UnitedStates,
        PuertoRico,
        Canada,
        Argentina,
        AntiguaandBarbuda,
        Uruguay,
        Ecuador,
        ElSalvador,
        Guyana = 50,
        Cuba,
        Guatemala,
        Grenada,
        CostaRica,
        Colombia,
        Jamaica,
        Suriname,
        SaintVincentandtheGrenadines,
        SaintKittsandNevis,
        SaintLucia = 60,
        Chile,
        Dominica,
        DominicanRepublic,
        TrinidadandTobago,
        Nicaragua,
        Haiti,
        Panama,
        BahamasThe,
        Paraguay,
        Barbados = 70,
        Brazil,
        Venezuela,
        Belize,
        Peru,
        Bolivia,
        Honduras,
        Mexico,
        Iceland,
        Ireland,
        Azerbaijan = 80,
        Albania,
        Armenia,
        Andorra,
        Italy,
        Ukraine,
        Uzbekistan,
        UnitedKingdom,
        England,
        Scotland,
        Wales = 90,
        NorthernIreland,
        Gibraltar,
        Montserrat,
        TurksandCaicosIslands,
        Bermuda,
        Estonia,
        Austria,
        Netherlands,
        NetherlandsAntilles,
        Curaçao = 100,
        SintMaarten,
        Aruba,
        Kazakhstan,
        Cyprus,
        Greece,
        Kyrgyzstan,
        Croatia,
        Kosovo,
        SanMarino,
        Georgia = 110,
        Switzerland,
        Sweden,
        Spain,
        Slovakia,
        Slovenia,
        Serbia,
        Tajikistan,
        Czechia,
        Denmark,
        FaroeIslands = 120,
        Germany,
        Turkmenistan,
        Norway,
        HolySee,
        Hungary,
        Finland,
        France,
        NewCaledonia,
        Reunion,
        Guadeloupe = 130,
        Martinique,
        FrenchGuiana,
        Tahiti,
        Bulgaria,
        Belarus,
        Belgium,
        Poland,
        Herzegovina,
        Portugal,
        NorthMacedonia = 140,
        Malta,
        Monaco,
        Moldova,
        Montenegro,
        Latvia,
        Liechtenstein,
        Lithuania,
        Romania,
        Luxembourg,
        Russia = 150,
        Afghanistan,
        UnitedArabEmirates,
        Yemen,
        Israel,
        Iraq,
        Iran,
        Oman,
        Qatar,
        Kuwait,
        SaudiArabia = 160,
        Syria,
        Turkey,
        Bahrain,
        Jordan,
        Lebanon,
        PalestinianAuthority,
        Algeria,
        Angola,
        Uganda,
        Egypt = 170,
        Ethiopia,
        Eritrea,
        Ghana,
        CaboVerde,
        Gabon,
        Cameroon,
        GambiaThe,
        Guinea,
        GuineaBissau,
        Kenya = 180,
        CôtedIvoire,
        Comoros,
        Congo_Brazzaville,
        Congo_Kinshasa,
        SaoTomeandPrincipe,
        Zambia,
        SierraLeone,
        Djibouti,
        Zimbabwe,
        Sudan = 190,
        Eswatini,
        Seychelles,
        EquatorialGuinea,
        Senegal,
        Somalia,
        Tanzania,
        Chad,
        CentralAfricanRepublic,
        Tunisia,
        Togo = 200,
        Nigeria,
        Namibia,
        Niger,
        BurkinaFaso,
        Burundi,
        Benin,
        ofBotswana,
        Madagascar,
        Malawi,
        Mali = 210,
        SouthAfrica,
        SouthSudan,
        Mozambique,
        Mauritius,
        Mauritania,
        Morocco,
        Libya,
        Liberia,
        Rwanda,
        Lesotho = 220,
        Othercountriesandregions,
        Max = 222,
    };

    // US states and territories, numbered as stored and as the state picker's rows; Max is the count.
    enum class USState : int32_t {
        Unknown = 0,
        Alabama,
        Alaska,
        Arizona,
        Arkansas,
        California,
        Colorado,
        Connecticut,
        Delaware,
        Florida,
        Georgia = 10,
        Hawaii,
        Idaho,
        Illinois,
        Indiana,
        Iowa,
        Kansas,
        Kentucky,
        Louisiana,
        Maine,
        Maryland = 20,
        Massachusetts,
        Michigan,
        Minnesota,
        Mississippi,
        Missouri,
        Montana,
        Nebraska,
        Nevada,
        NewHampshire,
        NewJersey = 30,
        NewMexico,
        NewYork,
        NorthCarolina,
        NorthDakota,
        Ohio,
        Oklahoma,
        Oregon,
        Pennsylvania,
        RhodeIsland,
        SouthCarolina = 40,
        SouthDakota,
        Tennessee,
        Texas,
        Utah,
        Vermont,
        Virginia,
        Washington,
        Washington_DC,
        WestVirginia,
        Wisconsin = 50,
        Wyoming,
        Guam,
        NorthernMarianaIslands,
        PuertoRico,
        VirginIslands,
        AmericanSamoa,
        MinorOutlyIsLands,
        Max = 58,
    };

    // The fixed texts of the wizard and the legal pages; the value is the row of the glossary sheet.
    enum class Glossary : int32_t {
        Terms_of_Use = 0,
        If_you_wish_to_use_this_game,
        Privacy,
        Privacy_Policy_for_Japan_Residents,
        Privacy_Notice,
        Privacy_Statement,
        Privacy_Policy,
        Addendum_for_California_Residents,
        CA_Addendum,
        Our_Privacy_Policy_for_Japan_Residents_explains,
        Our_Privacy_Notice_explains = 10,
        Our_Privacy_Policy_and_California_Resident_Supplementary_Information_explain,
        Our_Privacy_Policy_explains,
        Agree,
        Disagree,
        Confirm,
        Ive_confirmed,
        Back,
        Next,
        Language,
        Select_your_language = 20,
        Change_your_language,
        Country_Region,
        Select_your_country,
        States_and_Territories_of_the_United_States,
        Select_your_State_or_Territory_of_residence,
        US_residents_Select_your_State_or_Territory_of_residence,
        Date_of_Birth,
        Confirm_your_date_of_birth,
        Please_input_your_personal_information_carefully,
        Privacy_Settings = 30,
        Privacy_Setting,
        Submit,
        opt_in,
        opt_out,
        Are_you_sure_you_want_to_use_this_setting,
        Are_you_sure_you_want_to_use_these_settings,
        Current_setting,
        Updated_setting,
        Keep_current_setting,
        This_option_is_not_available_for_users_who_are_under_16 = 40,
        Please_wait_a_moment_while_we_complete_your_request,
        You_cannot_return_to_Opt_in_once_you_have_selected_this_option,
        This_option_cannot_be_changed_again,
        Use_your_data_for_advertising,
        We_will_use_your_data_to_customize_the_notices,
        Share_your_data_with_third_parties_for_advertising_purposes,
        We_will_share_your_data_with_third_parties_to_customize,
        Share_your_data_with_third_parties,
        We_will_share_your_data_with_third_parties_to_send,
        Use_your_data_for_improving_the_quality_of_this_game = 50,
        We_will_collate_and_analyze_your_data,
        Share_your_data_with_third_parties_to_improve_the_quality_of_this_game,
        We_will_use_third_party_products_and_services,
        Use_your_data_to_prevent_unauthorized_activities,
        We_will_analyze_your_data_using_methods_that_include_automatic_processing,
        Share_your_data_with_third_parties_to_prevent_unauthorized_activities,
        We_will_share_your_data_with_third_parties,
        Use_your_data_for_improving_the_quality_of_this_game_and_increasing,
        We_will_use_your_data_for_conducting_AB_tests,
        Share_your_data_with_third_parties_to_improve_the_quality_of_this_game_and_the_effectiveness_of_advertisements =
            60,
        We_will_share_your_data_with_third_parties_for_conducting_AB_tests,
        Legal_and_Privacy,
        Legal_Privacy,
        Other_Legal_Terms_and_Notices,
        Terms_of_Use2,
        Do_Not_Sell_My_Personal_Information,
        Do_Not_Sell_My_Info,
        Do_Not_Sell,
        Opt_out_of_the_Sale_of_Your_personal_information,
        You_may_direct_Brevil_not_to_sell_your_personal_information_to_third_parties = 70,
        Do_not_sell_my_personal_information_to_any_third_parties,
        Do_not_sell_my_personal_information_to_targeted__advertising_networks,
        Do_not_sell_my_personal_information_for_in_game_video_advertising,
    };

    // Maps a device system language (the platform's name for it) to a framework language.
    struct LanguageChange {
        std::string systemLanguage;
        SaveLanguage brevilLanguage = SaveLanguage::English_us;

        static LanguageChange FromJson(const engine::JsonReader& reader);
    };

    // A titled web page; declared with the asset, held by none of its fields.
    struct WebViewSet {
        std::string title;
        std::string url;
    };

    static constexpr std::string_view kResourcePath = "Tollvane/UserInitialSettingsDefine";
    static constexpr size_t kLanguageCount = 20;
    static constexpr size_t kStateCount = static_cast<size_t>(USState::Max);

    // The cached asset, loaded first when needed from the active engine's Resources (and again once
    // the engine destroyed the cached copy). When it cannot be loaded (logged once by Resources) or
    // no engine runs, an empty stand-in is returned:
    // 58 empty state names, no glossary rows, no countries.
    static const UserInitialSettingsDefine& instance();
    // Whether the last instance() call found the asset (false: the stand-in is in use).
    static bool loaded() { return static_cast<bool>(s_instance); }
    // Tests: forgets the cached asset.
    static void Reset() { s_instance.reset(); }

    const std::vector<LanguageChange>& languageChange() const { return m_languageChange; }
    const std::vector<std::string>& languagesDraw() const { return m_languagesDraw; }
    // The country and glossary tables; empty tables in the stand-in.
    const CountryDefine& countryInfo() const;
    const GlossaryDefine& glossaryInfo() const;
    const std::vector<std::string>& usStateNames() const { return m_usStateNames; }

    // The glossary text of an entry in a language value (english_us outside 0..19); null when the
    // sheet has no row for the entry.
    const std::string* GlossaryText(Glossary glossary, int32_t language) const;
    // The display name of a language value (English (US) for a value outside 0..19); empty when the
    // list is shorter.
    const std::string& LanguageName(int32_t language) const;

    static UserInitialSettingsDefine FromJson(const engine::JsonReader& reader);
    // The launch-time check: 20 language names and 58 state names, none empty.
    static std::vector<engine::AssetError> Validate(const UserInitialSettingsDefine& define);

private:
    std::vector<LanguageChange> m_languageChange;
    std::vector<std::string> m_languagesDraw;
    engine::Asset<CountryDefine> m_countryInfo;
    engine::Asset<GlossaryDefine> m_glossaryInfo;
    std::vector<std::string> m_usStateNames = std::vector<std::string>(kStateCount);

    static inline engine::Asset<UserInitialSettingsDefine> s_instance;
};

static_assert(static_cast<int32_t>(UserInitialSettingsDefine::Country::UnitedStates) == 42);
static_assert(static_cast<int32_t>(UserInitialSettingsDefine::Country::Othercountriesandregions) == 221);
static_assert(static_cast<int32_t>(UserInitialSettingsDefine::Country::Max) == 222);
static_assert(static_cast<int32_t>(UserInitialSettingsDefine::USState::California) == 5);
static_assert(static_cast<int32_t>(UserInitialSettingsDefine::USState::Max) == 58);
static_assert(static_cast<int32_t>(UserInitialSettingsDefine::Glossary::
                                       Do_not_sell_my_personal_information_for_in_game_video_advertising) ==
              73);
static_assert(static_cast<int32_t>(UserInitialSettingsDefine::SaveLanguage::Indonesian) == 19);

}  // namespace Tollvane
