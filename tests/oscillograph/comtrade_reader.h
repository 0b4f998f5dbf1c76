#pragma once
// A COMTRADE reader written from the standard's clauses (IEEE C37.111 of 1991
// and 1999), for checking the files the program writes. It knows nothing of
// the writer: it reads a configuration and an ASCII data file and rejects
// what the standard does not allow.
//
// Configuration file, one record per line, each line ending in CR LF:
//   station_name,rec_dev_id[,rev_year]     rev_year absent: 1991
//   TT,##A,##D                              TT = ##A + ##D
//   An,ch_id,ph,ccbm,uu,a,b,skew,min,max[,primary,secondary,PS]   (13 fields 1999 only)
//   Dn,ch_id,y  (1991)  /  Dn,ch_id,ph,ccbm,y  (1999)
//   lf
//   nrates
//   samp,endsamp   (nrates lines; one line "0,endsamp" when nrates is 0)
//   first-sample date,time    mm/dd/yy (1991) or dd/mm/yyyy (1999), hh:mm:ss.ssssss
//   trigger date,time
//   ft   ASCII or BINARY
//   [timemult]  (1999)
// ASCII data file: n,timestamp,A1..Ak,D1..Dm per line; n counts from 1.
#include <cstdint>
#include <string>
#include <vector>

namespace comtrade_reader {

struct Analog {
  int index = 0;
  std::string name, phase, circuit, unit;
  double a = 0, b = 0, skew = 0;
  long min = 0, max = 0;
};

struct Digital {
  int index = 0;
  std::string name;
  int normal = 0;
};

struct Time {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  long micro = 0;  // fraction of the second in microseconds
};

struct Rate {
  double samp = 0;
  long endsamp = 0;
};

struct Sample {
  long n = 0;
  unsigned long long t = 0;
  std::vector<long> analog;
  std::vector<int> digital;
};

struct Record {
  int revYear = 1991;
  std::string station, device;
  int total = 0, analogCount = 0, digitalCount = 0;
  std::vector<Analog> analogs;
  std::vector<Digital> digitals;
  double lineFrequency = 0;
  std::vector<Rate> rates;
  Time start, trigger;
  std::string format;
  std::vector<Sample> samples;
};

// Reads cfg and dat (bytes as on disk); false with the reason in error.
bool Read(const std::string& cfg, const std::string& dat, Record& out, std::string& error);
// The same from files.
bool ReadFiles(const std::string& cfgPath, const std::string& datPath, Record& out, std::string& error);

}  // namespace comtrade_reader
