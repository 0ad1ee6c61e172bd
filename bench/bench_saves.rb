# Saves of the game's shape and of a given size for the load benchmark, built with Ruby's own
# Marshal, and the time Ruby's Marshal.load takes to read them.
#
#   ruby bench_saves.rb build map|values|string BYTES FILE
#                                                     writes a save of about BYTES bytes
#   ruby bench_saves.rb load-time FILE                prints the mean milliseconds of loading
#                                                     every dump of FILE (from memory)
#   ruby bench_saves.rb vary few|all FILE CHANGED     writes FILE with a few values changed, or
#                                                     with every integer changed, as CHANGED
#   ruby bench_saves.rb party GENERALS FILE NAMES...  writes a party with empty @items and that
#                                                     many generals, named by NAMES in turn
#   ruby bench_saves.rb database COUNT FOLDER ARCHIVE writes a game database of COUNT entries
#                                                     per table into FOLDER/Data and, packed,
#                                                     into ARCHIVE/Game.rgssad
require "stringio"
require_relative "../tests/fixtures/save_builder"
require_relative "../tests/fixtures/game_database"

# A map's tiles as the game dumps them: a user-defined payload of 16-bit cells.
class Table
  def initialize(xsize, ysize, data)
    @xsize = xsize
    @ysize = ysize
    @data = data
  end

  def _dump(_level)
    [2, @xsize, @ysize, 1, @xsize * @ysize].pack("V5") + @data
  end

  def self._load(bytes)
    _, xsize, ysize = bytes.unpack("V3")
    new(xsize, ysize, bytes.byteslice(20..))
  end
end

class Game_Map
  def initialize(table)
    @map_id = 1
    @data = table
    @events = {}
  end
end

module BenchSaves
  # Tile ids of a plausible map: small ids in runs.
  def self.map(bytes)
    cells = [bytes / 2, 1].max
    width = 500
    random = Random.new(7)
    data = Array.new(cells) { |i| (i / 13 + random.rand(4)) % 1600 }.pack("v*")
    Game_Map.new(Table.new(width, (cells + width - 1) / width, data))
  end

  # Hundreds of thousands of short strings and integers in one array.
  def self.values(bytes)
    (0...(bytes / 19)).flat_map { |i| [format("s%06d", i), i] }
  end

  def self.generals
    params = ->(seed) { [1, 2] + (0...6).map { |k| (seed * 7 + k * 13) % 100 } }
    names = %w[太守 刘备 关羽 张飞 赵云 马超 黄忠 诸葛亮 孔明 曹操]
    Game_Actors.new(names.each_with_index.map do |name, i|
      Game_Actor.new(name, params.(i), level: 10 + i, id: i + 1)
    end)
  end

  def self.build(kind, bytes, path)
    bulk = case kind
           when "map" then map(bytes - 2048)
           when "values" then values(bytes - 2048)
           else Game_System.new("x" * (bytes - 2048)) # one huge string
           end
    party = Game_Party.new(actors: [2, 3, 4, 214], actors2: [5, 6, 215], gold: 123_456,
                           battle_members: [2, 3], weapons: { 14 => 1, 161 => 3, 54 => 2 })
    # The bulk stands before the party, so that finding the party's markers crosses it.
    SaveBuilder.write(path, [Game_System.new, bulk, generals, party, Game_System.new("end")])
  end

  # The money, one general's level, one value of the bulk, and a weapon more.
  def self.vary_few(dumps)
    _, bulk, generals, party, = dumps
    party.instance_variable_set(:@gold, 654_321)
    party.instance_variable_get(:@weapons)[99] = 1
    generals.instance_variable_get(:@data)[3].instance_variable_set(:@level, 99)
    if bulk.is_a?(Array)
      middle = bulk.index(bulk.size / 4) # the integers count up between their strings
      bulk[middle] += 1
    else
      tiles = bulk.instance_variable_get(:@data).instance_variable_get(:@data)
      tiles.setbyte(tiles.bytesize / 2, tiles.getbyte(tiles.bytesize / 2) ^ 1)
    end
    dumps
  end

  # Every integer one more, wherever it stands: elements, keys, values and instance variables.
  def self.vary_all(value, seen = {})
    case value
    when Integer then value + 1
    when Array
      return value if seen[value.object_id]

      seen[value.object_id] = true
      value.map! { |element| vary_all(element, seen) }
    when Hash
      value.to_a.each_with_object({}) { |(k, v), h| h[vary_all(k, seen)] = vary_all(v, seen) }
    when String, Symbol, nil, true, false then value
    else
      return value if seen[value.object_id]

      seen[value.object_id] = true
      value.instance_variables.each do |name|
        value.instance_variable_set(name, vary_all(value.instance_variable_get(name), seen))
      end
      value
    end
  end

  def self.vary(how, path, changed)
    dumps = SaveBuilder.load_all(path)
    dumps = how == "few" ? vary_few(dumps) : dumps.map { |dump| vary_all(dump) }
    SaveBuilder.write(changed, dumps)
  end

  # The party with an empty @items beside `count` generals' records, named by the roster names
  # given in turn: the save of the item and attribute edits' benchmark.
  def self.party(count, path, names)
    params = ->(seed) { [1, 2] + (0...6).map { |k| (seed * 7 + k * 13) % 100 } }
    actors = (0...count).map { |i| Game_Actor.new(names[i % names.size], params.(i), id: i + 1) }
    party = Game_Party.new(actors: [2, 3, 4], gold: 100, weapons: { 14 => 1 })
    SaveBuilder.write(path, [Game_System.new, Game_Actors.new(actors), party, Game_System.new])
  end

  def self.load_time(path)
    data = File.binread(path)
    runs = [3, (200_000_000 / [data.bytesize, 1].max)].max.clamp(3, 50)
    start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    runs.times do
      io = StringIO.new(data)
      Marshal.load(io) until io.eof?
    end
    (Process.clock_gettime(Process::CLOCK_MONOTONIC) - start) * 1000.0 / runs
  end
end

case ARGV[0]
when "build" then BenchSaves.build(ARGV[1], Integer(ARGV[2]), ARGV[3])
when "load-time" then puts format("%.3f", BenchSaves.load_time(ARGV[1]))
when "vary" then BenchSaves.vary(ARGV[1], ARGV[2], ARGV[3])
when "party" then BenchSaves.party(Integer(ARGV[1]), ARGV[2], ARGV[3..])
when "database"
  count = Integer(ARGV[1])
  names = Array.new(count) { |i| "名称#{i}" }
  files = GameDatabase::FILES.to_h { |file| [file, GameDatabase.table(file, names)] }
  files["System"] = RPG::System.new([nil] + names, [nil] + names)
  GameDatabase.write_folder(ARGV[2], files)
  GameDatabase.write_archive(ARGV[3], files)
else abort "usage: bench_saves.rb build map|values|string BYTES FILE | load-time FILE | " \
           "vary few|all FILE CHANGED | party GENERALS FILE NAMES... | " \
           "database COUNT FOLDER ARCHIVE"
end
