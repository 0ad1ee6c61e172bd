# Runs the host's Ruby for test programs under wine, which cannot start a Linux program with
# pipes. Prints the port it listens on (127.0.0.1), then serves each connection: a line with
# the arguments as a JSON array, then Ruby's standard input until the client stops sending.
# Answers with frames: a kind byte ('o' standard output, 'e' standard error, 'x' the exit
# status in decimal digits), a four-byte big-endian length, the bytes.
require 'json'
require 'open3'
require 'rbconfig'
require 'socket'

def serve(client)
  arguments = JSON.parse(client.gets)
  lock = Mutex.new
  answer = lambda do |kind, bytes|
    lock.synchronize { client.write(kind.b + [bytes.bytesize].pack('N') + bytes.b) }
  end
  Open3.popen3({ 'LC_ALL' => 'C.UTF-8' }, RbConfig.ruby, *arguments) do |input, output, error, ruby|
    feeder = Thread.new do
      IO.copy_stream(client, input)
    rescue IOError, SystemCallError
      nil # Ruby stopped reading; what it answered tells the rest
    ensure
      input.close unless input.closed?
    end
    readers = [[output, 'o'], [error, 'e']].map do |io, kind|
      Thread.new do
        loop { answer.call(kind, io.readpartial(65_536)) }
      rescue EOFError, IOError, SystemCallError
        nil
      end
    end
    readers.each(&:join)
    answer.call('x', (ruby.value.exitstatus || 128).to_s)
    feeder.kill
  end
rescue IOError, SystemCallError, JSON::ParserError
  nil # the test program went away
ensure
  client.close
end

server = TCPServer.new('127.0.0.1', 0)
$stdout.puts server.addr[1]
$stdout.flush
loop { Thread.new(server.accept) { |client| serve(client) } }
