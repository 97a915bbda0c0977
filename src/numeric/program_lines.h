// SPDX-License-Identifier: GPL-3.0-or-later
// The program's line numbers, in one place.
//
// The program is numbered from 10 to 1860 in steps of 10, in the order the
// steps run. A failure report names the line that was running, so every
// operation that can fail starts its own line with begin_line(line::...).
// Unused numbers are gaps left between the groups.
#pragma once

#include <cstdint>

namespace moontrack::line {

using Number = std::uint16_t;

// Start-up and opening.
inline constexpr Number start_up = 10;             // constants, tables, texts
inline constexpr Number watch_keys = 20;           // console test, key watching
inline constexpr Number opening_mark = 50;         // code 26 and a line end
inline constexpr Number title = 60;                // two empty lines, the title
inline constexpr Number name_spacing = 180;        // two empty lines
inline constexpr Number ask_name = 190;
inline constexpr Number ask_hard_copy = 200;       // one empty line, question
inline constexpr Number home_station_test = 210;
inline constexpr Number home_station = 220;
inline constexpr Number ask_latitude = 230;
inline constexpr Number ask_longitude = 240;
inline constexpr Number latitude_to_rad = 250;
inline constexpr Number longitude_to_rad = 260;
inline constexpr Number ask_increment = 280;       // one empty line, question
inline constexpr Number station_line = 290;
inline constexpr Number position_line = 300;
inline constexpr Number near_horizon_text = 310;
inline constexpr Number ask_near_horizon = 320;
inline constexpr Number near_horizon_test = 330;
inline constexpr Number ask_elevation_limit = 340;

// Request loop.
inline constexpr Number ask_date = 350;
inline constexpr Number ask_day_count = 360;
inline constexpr Number hard_copy_test = 370;
inline constexpr Number banner_top = 380;          // three empty lines
inline constexpr Number banner_title = 390;
inline constexpr Number banner_station = 400;
inline constexpr Number banner_position = 410;
inline constexpr Number banner_windows = 420;
inline constexpr Number banner_bottom = 430;       // two empty lines
inline constexpr Number call_sweep = 440;

// Day sweep: day headers.
inline constexpr Number day_start = 450;           // hhmm, end_hhmm
inline constexpr Number console_day_header = 460;
inline constexpr Number console_day_line = 470;
inline constexpr Number console_column_header = 480;
inline constexpr Number console_header_gap = 490;
inline constexpr Number printer_page_check = 500;
inline constexpr Number printer_day_line = 510;
inline constexpr Number printer_column_header = 520;
inline constexpr Number printer_header_count = 530;
inline constexpr Number last_row_reset = 540;

// Day number.
inline constexpr Number day_number_branch = 550;
inline constexpr Number century_fix_early = 560;   // months below 3
inline constexpr Number day_number_early = 580;    // months below 3
inline constexpr Number leap_part_early = 590;
inline constexpr Number century_fix_late = 610;    // months from 3 on
inline constexpr Number odd_month_fix = 620;
inline constexpr Number day_number_late = 670;     // months from 3 on
inline constexpr Number leap_part_late = 680;
inline constexpr Number day_count = 690;
inline constexpr Number days_at_0h = 700;

// Row loop: clock and instant.
inline constexpr Number clock_check = 710;
inline constexpr Number clock_clamp = 720;
inline constexpr Number day_fraction = 730;
inline constexpr Number days_since_epoch = 740;

// Ecliptic position.
inline constexpr Number mean_longitude = 750;
inline constexpr Number mean_anomaly = 760;
inline constexpr Number sun_mean_anomaly = 770;
inline constexpr Number mean_elongation = 780;
inline constexpr Number arg_latitude = 790;
inline constexpr Number longitude_step_1 = 800;
inline constexpr Number longitude_step_2 = 810;
inline constexpr Number longitude_step_3 = 820;
inline constexpr Number longitude_step_4 = 830;
inline constexpr Number latitude_argument = 840;
inline constexpr Number ecl_latitude = 850;

// Equatorial position.
inline constexpr Number sin_declination = 930;
inline constexpr Number declination = 940;
inline constexpr Number ra_cos_part = 990;
inline constexpr Number ra_sin_part = 1000;
inline constexpr Number ra_arctan = 1010;
inline constexpr Number right_ascension = 1020;

// Window bounds.
inline constexpr Number window_u_low = 1030;
inline constexpr Number window_u_high = 1040;
inline constexpr Number window_w_high = 1050;
inline constexpr Number window_j_high = 1060;

// Greenwich hour angle.
inline constexpr Number sidereal_base = 1070;
inline constexpr Number sidereal_hours = 1080;
inline constexpr Number sidereal_reduce = 1090;
inline constexpr Number gha_raw = 1100;
inline constexpr Number gha_range = 1110;

// Horizon position.
inline constexpr Number hour_term = 1160;
inline constexpr Number elevation_sine = 1170;
inline constexpr Number elevation_cosine = 1180;
inline constexpr Number elevation = 1190;
inline constexpr Number below_horizon_test = 1200;
inline constexpr Number above_limit_test = 1210;
inline constexpr Number azimuth_cos_part = 1220;
inline constexpr Number azimuth_cos_correct = 1230;
inline constexpr Number azimuth_sa = 1240;
inline constexpr Number azimuth_sin_part = 1250;
inline constexpr Number azimuth = 1260;

// Rows.
inline constexpr Number separator_test = 1470;     // and the console empty line
inline constexpr Number printer_separator = 1480;
inline constexpr Number classify_window = 1490;
inline constexpr Number console_row = 1550;
inline constexpr Number printer_row = 1590;
inline constexpr Number printer_row_count = 1600;
inline constexpr Number last_row_fraction = 1610;
inline constexpr Number clock_step = 1620;

// End of a day, end of a request.
inline constexpr Number end_of_day_line = 1650;
inline constexpr Number days_left_count = 1660;
inline constexpr Number request_done_test = 1670;
inline constexpr Number request_copy_end = 1680;   // the sheet's end, the copy handed over
inline constexpr Number additional_dates_text = 1690;
inline constexpr Number ask_additional_dates = 1700;
inline constexpr Number normal_end_test = 1710;
inline constexpr Number request_gap = 1720;        // console two empty lines
inline constexpr Number printer_request_gap = 1730;
inline constexpr Number next_request = 1740;

// Date step.
inline constexpr Number advance_date = 1750;
inline constexpr Number month_length_lookup = 1760;
inline constexpr Number leap_day_test = 1770;
inline constexpr Number next_month = 1780;
inline constexpr Number next_day_line = 1820;      // console empty line
inline constexpr Number printer_day_gap = 1830;
inline constexpr Number next_day = 1840;

// Page feed, wherever it is asked for.
inline constexpr Number page_feed_lines = 1850;
inline constexpr Number page_feed_header = 1860;

}  // namespace moontrack::line
